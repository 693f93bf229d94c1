/*
 * Builds the dice cup designer: a form of number boxes bound through FBoxes to the TDiceCupInput
 * parameters, a checkbox for stitching at the rim, and a painted figure whose letters match the
 * captions. Every keystroke, committed box or toggle ends in controlsChanged, which reads the
 * input as typed, takes the first reason it makes no cup (an unreadable box before checkDiceCup's
 * verdict), shows it, enables OK only without one and repaints the figure. setModel fills the
 * controls with FLoading raised and then runs that check once. done commits all boxes on OK and
 * stores the input in FModel only when no problem remains.
 */
#include "app/dlgDiceCup.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// The figure is drawn in a frame of this size and scaled to fit its box.
constexpr double kFrameW = 340, kFrameH = 470;
// Outline, stitching lines, measures with their letters, and the grey for parts the current input
// leaves out.
const QColor kOutline(0x20, 0x20, 0x20);
const QColor kStitch(0x10, 0x60, 0xD0);
const QColor kMeasure(0xC0, 0x30, 0x20);
const QColor kUnused(0xB8, 0xB8, 0xB8);

// Point at radius `r` from `centre` at angle `deg`; with y growing downward the angles turn
// clockwise on screen, so 90 degrees lies straight below the centre.
QPointF polar(QPointF centre, double r, double deg) {
    const double a = deg * std::numbers::pi / 180;
    return centre + QPointF(r * std::cos(a), r * std::sin(a));
}

// A measure between `a` and `b`: a thin line with an arrow head at each end.
void measure(QPainter& p, QPointF a, QPointF b) {
    // The line is drawn first, so even a zero-length measure leaves its dot; only the heads need a
    // direction.
    p.drawLine(a, b);
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    // Zero length has no direction to divide by, so the heads are skipped.
    if (len <= 0)
        return;
    // u is the unit direction from a to b and n its normal, used to spread each head's base
    // sideways.
    const QPointF u = d / len, n(-u.y(), u.x());
    constexpr double head = 6, half = 2.5;
    // Each head is a triangle `head` long and 2 * `half` wide, its tip on the end point and its
    // base stepped inward along the line, so both heads point outward.
    for (const auto& [tip, dir] : {std::pair{a, u}, std::pair{b, -u}}) {
        const QPointF base = tip + dir * head;
        p.drawPolygon(QPolygonF({tip, base + n * half, base - n * half}));
    }
}

// Centres `text` in a 40 by 20 box around `centre`, so the short letters sit on the point given.
void letter(QPainter& p, QPointF centre, const QString& text) {
    p.drawText(QRectF(centre.x() - 20, centre.y() - 10, 40, 20), Qt::AlignCenter, text);
}

// Arc of the circle around `centre` with radius `r`, from `fromDeg` to `toDeg` in the figure's
// angles, starting a fresh subpath at its first end.
QPainterPath arcPath(QPointF centre, double r, double fromDeg, double toDeg) {
    QPainterPath path;
    const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    // Qt counts angles anticlockwise with y up; the figure's run clockwise with y down.
    path.arcMoveTo(box, -fromDeg);
    // Both angles are negated: from 58 to 122 becomes start -58 with sweep -64, which Qt draws
    // clockwise on screen, the same way polar counts.
    path.arcTo(box, -fromDeg, -(toDeg - fromDeg));
    return path;
}
} // namespace

// FBoxes takes the parameter list before any row is added; each addRow binds one box by parameter
// name.
TfrmDiceCup::TfrmDiceCup(QWidget* parent) : QDialog(parent), FBoxes(diceCupParameters()) {
    setObjectName(QStringLiteral("frmDiceCup"));
    setWindowTitle(QStringLiteral("Dice Cup Designer"));
    auto* main = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    main->addLayout(columns);
    auto* inputs = new QVBoxLayout;
    columns->addLayout(inputs);
    auto* form = new QFormLayout;
    inputs->addLayout(form);

    addRow(form, "nbDC_TopD", "TopDiameter", "lblDC_TopD",
           "Inner diameter at the top of the cup (Dt):");
    addRow(form, "nbDC_BottomD", "BottomDiameter", "lblDCup_BottomD",
           "Inner diameter at the bottom of the cup (Db):");
    addRow(form, "nbDC_CupHeight", "CupHeight", "lblDCup_Height", "Cup height (h):");
    addRow(form, "nbDC_LeatherThickness", "LeatherThickness", "lblDC_LeatherThickness",
           "Side leather thickness (t):");
    addRow(form, "nbDC_OffsetToStitchLine_sb", "BottomStitchOffset", "lblDC_OffsetToStitchLine_sb",
           "Offset to the stitching line of the bottom (circular) piece (sb):");
    addRow(form, "nbDC_CompensationFactor", "CompensationFactor", "lblDC_CompensationFactor",
           "Correction factor based on leather thickness (f):");
    addRow(form, "nbDC_OffsetToStitchLine_sd", "LowerStitchOffset", "lblDC_OffsetToStitchLine_sd",
           "Offset to the lower stitching line of the side panel (sd):");
    addRow(form, "nbDC_OffsetToStitchLine_ss", "SideSeamOffset", "lblDC_OffsetToStitchLine_ss",
           "Offset to the stitching line for closing the side seam (ss):");
    // Placed just above the upper offset row, the box it switches on and off.
    FStitchTopRim = new QCheckBox(QStringLiteral("Add stitching at the top of the cup"));
    FStitchTopRim->setObjectName(QStringLiteral("chkStitchTopRim"));
    form->addRow(FStitchTopRim);
    addRow(form, "nbDC_OffsetToStitchLine_st", "UpperStitchOffset", "lblDC_OffsetToStitchLine_st",
           "Offset to the upper stitching line of the side panel (st):");
    // The upper offset row was the last one added, so the last binding is its box; moving that row
    // would make FUpperOffset another box.
    FUpperOffset = FBoxes.bindings().back().Box.get();
    inputs->addStretch();

    FFigure =
        new TPaintBox("pbDC_Figure", [this](QPainter& p, int w, int h) { paintFigure(p, w, h); });
    // At least 80% of the drawing frame, so the letters stay readable.
    FFigure->setMinimumSize(int(kFrameW * 0.8), int(kFrameH * 0.8));
    FFigure->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    columns->addWidget(FFigure, 1);

    // Under the boxes: the reason the input makes no cup, or what was wrong with the last
    // typed number.
    FError = makeErrorLabel();
    main->addWidget(FError);
    QDialogButtonBox* buttons = makeOkCancel(*this, "OK");
    FOk = buttons->button(QDialogButtonBox::Ok);
    main->addWidget(buttons);

    // Each box's committing keys store its text as its value and recheck; plain typing only
    // rechecks, and currentInput already reads the typed text.
    for (auto& b : FBoxes.bindings()) {
        TDialogNumberBox* target = b.Box.get();
        new TNumberBoxKeys(target->edit(), [this, target] {
            target->commit();
            controlsChanged();
        });
        connect(target->edit(), &QLineEdit::textEdited, this, [this] { controlsChanged(); });
    }
    connect(FStitchTopRim, &QCheckBox::toggled, this, [this] { controlsChanged(); });

    // Gives the controls their first values and runs the first check, so the error line and OK
    // match the input before the dialog shows.
    setModel(FModel, FUnitMm);
}

void TfrmDiceCup::addRow(QFormLayout* form, const char* box, const std::string& param,
                         const char* labelName, const char* caption) {
    TDialogNumberBox& nb = FBoxes.add(box, param);
    auto* row = new QHBoxLayout;
    nb.edit()->setMaximumWidth(110);
    row->addWidget(nb.edit());
    auto* unit = new QLabel;
    // Only length boxes get a unit label that setModel rewrites for the unit; any other box keeps
    // a fixed percent sign.
    if (FBoxes.bindings().back().Length)
        FUnitLabels.push_back(unit);
    else
        unit->setText(QStringLiteral("%"));
    row->addWidget(unit);
    row->addStretch();
    form->addRow(namedLabel(labelName, caption), row);
}

bool TfrmDiceCup::run(TDiceCupInput& input, double unitMm) {
    return runGeneratorDialog(*this, input, unitMm);
}

// FLoading stops the checkbox's toggled signal from checking boxes still half filled; one check
// runs at the end instead.
void TfrmDiceCup::setModel(const TDiceCupInput& input, double unitMm) {
    FLoading = true;
    FModel = input;
    FUnitMm = unitMm;
    FBoxes.show(input, unitMm);
    for (QLabel* unit : FUnitLabels)
        unit->setText(lengthUnitLabel(unitMm));
    FStitchTopRim->setChecked(input.StitchTopRim);
    FLoading = false;
    controlsChanged();
}

TDiceCupInput TfrmDiceCup::currentInput(std::string* error) const {
    TDiceCupInput in = FBoxes.typedInput(error);
    // The checkbox is not one of the number boxes, so its state is laid over the typed values.
    in.StitchTopRim = FStitchTopRim->isChecked();
    return in;
}

void TfrmDiceCup::controlsChanged() {
    if (FLoading)
        return;
    const bool topRim = FStitchTopRim->isChecked();
    // Half-typed text in a box that goes out of use is dropped: nobody could correct it
    // there.
    if (!topRim && FUpperOffset->edited())
        FUpperOffset->setValue(FUpperOffset->value());
    // The upper offset box is usable only while rim stitching is on.
    FUpperOffset->edit()->setEnabled(topRim);

    std::string typedError;
    const TDiceCupInput in = currentInput(&typedError);
    // An unreadable box wins; checkDiceCup is asked only when every box gives a value, so one
    // reason shows at a time.
    FProblem = typedError;
    if (FProblem.empty())
        if (auto problem = checkDiceCup(in))
            FProblem = *problem;
    showDialogError(FError, FProblem);
    FOk->setEnabled(FProblem.empty());
    FFigure->update();
}

void TfrmDiceCup::done(int result) {
    if (result == QDialog::Accepted) {
        // On OK every box's typed text becomes its value; a box that will not commit shows why and
        // keeps the dialog open.
        const std::string error = FBoxes.commitAll();
        if (!error.empty()) {
            showDialogError(FError, error);
            return;
        }
        // The commit may have changed values, so the check runs again before the input is taken; a
        // remaining problem also keeps the dialog open.
        controlsChanged();
        if (!FProblem.empty())
            return;
        // Cancel skips all of this and leaves FModel as it was.
        FModel = currentInput();
    }
    QDialog::done(result);
}

// A side view of the cup with its diameters, height and wall, the bottom disc with its
// stitching circle, and the side panel laid flat with its three stitching lines. The
// letters are those of the boxes' captions.
void TfrmDiceCup::paintFigure(QPainter& p, int w, int h) const {
    p.fillRect(0, 0, w, h, Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    // One scale for both axes, the smaller ratio, so the 340 by 470 frame fits whole: a 680 by 470
    // box gives scale 1, and the translation below leaves (680 - 340) / 2 = 170 pixels on each
    // side.
    const double scale = std::min(double(w) / kFrameW, double(h) / kFrameH);
    p.translate((w - kFrameW * scale) / 2, (h - kFrameH * scale) / 2);
    p.scale(scale, scale);
    QFont font = p.font();
    font.setPixelSize(14);
    font.setItalic(true);
    p.setFont(font);
    const QPen outline(kOutline, 1.6), stitch(kStitch, 1.4, Qt::DashLine), thin(kMeasure, 1);

    // Side view: the wall has the leather's thickness outside the inner diameters.
    const double top = 50, bottom = 180, wall = 7;
    // The inner outline of the cup: 160 wide at the rim, 100 at the bottom, 130 high.
    const QPointF tl(30, top), tr(190, top), bl(60, bottom), br(160, bottom);
    p.setPen(outline);
    p.setBrush(QColor(0xE8, 0xD8, 0xC0));
    // The wall lies outside the inner corners, and the two bottom corners are pushed both out and
    // down by `wall`, so the bottom shows a thickness too.
    p.drawPolygon(QPolygonF({tl - QPointF(wall, 0), tl, bl, br, tr, tr + QPointF(wall, 0),
                             br + QPointF(wall, wall), bl - QPointF(wall, -wall)}));
    p.setBrush(Qt::NoBrush);
    p.drawLine(bl, br);
    p.setPen(thin);
    p.setBrush(kMeasure);
    // Dt sits 22 above the rim, with extension lines rising from both rim corners to 28 above.
    measure(p, QPointF(tl.x(), top - 22), QPointF(tr.x(), top - 22));
    p.drawLine(tl, QPointF(tl.x(), top - 28));
    p.drawLine(tr, QPointF(tr.x(), top - 28));
    measure(p, bl + QPointF(0, -14), br + QPointF(0, -14));
    // h runs 28 right of the rim corner; the two extension lines start just outside the wall and
    // reach 6 past it.
    measure(p, QPointF(tr.x() + 28, top), QPointF(tr.x() + 28, bottom));
    p.drawLine(tr + QPointF(wall + 2, 0), QPointF(tr.x() + 34, top));
    p.drawLine(br + QPointF(wall + 2, 0), QPointF(tr.x() + 34, bottom));
    // t: arrows on either side of the left wall, half way down.
    const QPointF wallIn = (tl + bl) / 2, wallOut = wallIn - QPointF(wall, 0);
    // The thickness is shown by two short measures ending on the wall's outer and inner faces.
    measure(p, wallOut - QPointF(16, 0), wallOut);
    measure(p, wallIn + QPointF(16, 0), wallIn);
    p.setPen(kMeasure);
    letter(p, QPointF((tl.x() + tr.x()) / 2, top - 34), QStringLiteral("Dt"));
    letter(p, QPointF((bl.x() + br.x()) / 2, bottom - 28), QStringLiteral("Db"));
    letter(p, QPointF(tr.x() + 42, (top + bottom) / 2), QStringLiteral("h"));
    letter(p, wallOut - QPointF(26, 12), QStringLiteral("t"));

    // The bottom disc and its stitching circle.
    const QPointF disc(282, 110);
    // The disc's edge and its stitching circle; sb is the 12 between them, measured straight up at
    // the top of the disc.
    const double r = 44, rs = 32;
    p.setBrush(Qt::NoBrush);
    p.setPen(outline);
    p.drawEllipse(disc, r, r);
    p.setPen(stitch);
    p.drawEllipse(disc, rs, rs);
    p.setPen(thin);
    p.setBrush(kMeasure);
    measure(p, disc - QPointF(0, rs), disc - QPointF(0, r));
    p.setPen(kMeasure);
    letter(p, disc + QPointF(18, -r - 9), QStringLiteral("sb"));

    // The side panel laid flat: the bottom edge on the inner arc, the rim on the outer,
    // the seam's edges along the radii.
    const QPointF c(170, 150);
    // The panel is a ring sector around (170, 150) from 58 to 122 degrees, 64 degrees centred on
    // straight down, its bottom edge at radius 130 and its rim at 290; `off` is the stitching
    // offset drawn for every line.
    const double inner = 130, outer = 290, from = 58, to = 122, off = 13;
    QPainterPath sector = arcPath(c, outer, from, to);
    sector.lineTo(polar(c, inner, to));
    // connectPath joins the inner arc's start to the line's end, so outer arc, seam edge and inner
    // arc make one closed outline.
    sector.connectPath(arcPath(c, inner, to, from));
    sector.closeSubpath();
    p.setPen(outline);
    p.setBrush(QColor(0xE8, 0xD8, 0xC0));
    p.drawPath(sector);
    p.setBrush(Qt::NoBrush);
    // The seam's stitching lines run parallel to the radial edges, `off` inside them.
    auto seamPoint = [&](double rr, double deg, double side) {
        // seamPoint shifts the point at radius `rr` on the `deg` radius by side * off along (-sin,
        // cos), the direction of growing angle: +1 moves into the panel from the `from` edge, -1
        // from the `to` edge, 0 stays on the edge.
        const double a = deg * std::numbers::pi / 180;
        return polar(c, rr, deg) + QPointF(-std::sin(a), std::cos(a)) * (side * off);
    };
    // The lower arc is shortened at each end by asin(off / inner): asin(13 / 130) is about 5.74
    // degrees, so it runs from about 63.7 to 116.3.
    const double loDeg = from + std::asin(off / inner) * 180 / std::numbers::pi;
    const double hiDeg = to - std::asin(off / inner) * 180 / std::numbers::pi;
    // The rim arc is shortened by asin(13 / 290), about 2.57 degrees at each end.
    const double topLoDeg = from + std::asin(off / outer) * 180 / std::numbers::pi;
    const double topHiDeg = to - std::asin(off / outer) * 180 / std::numbers::pi;
    p.setPen(stitch);
    p.drawPath(arcPath(c, inner + off, loDeg, hiDeg));
    p.drawLine(seamPoint(inner + off, from, 1), seamPoint(outer - off, from, 1));
    p.drawLine(seamPoint(inner + off, to, -1), seamPoint(outer - off, to, -1));
    // The figure reads the checkbox directly, which is why controlsChanged repaints on toggle;
    // with rim stitching off its line, measure and letter turn grey.
    const bool topRim = FStitchTopRim->isChecked();
    p.setPen(QPen(topRim ? kStitch : kUnused, 1.4, Qt::DashLine));
    p.drawPath(arcPath(c, outer - off, topLoDeg, topHiDeg));

    p.setPen(thin);
    p.setBrush(kMeasure);
    measure(p, polar(c, inner, 90), polar(c, inner + off, 90));
    // ss is measured at radius 200 from the `to` edge to its stitching line.
    measure(p, seamPoint(200, to, 0), seamPoint(200, to, -1));
    p.setPen(QPen(topRim ? kMeasure : kUnused, 1));
    p.setBrush(topRim ? kMeasure : kUnused);
    measure(p, polar(c, outer, 90), polar(c, outer - off, 90));
    p.setBrush(Qt::NoBrush);
    p.setPen(kMeasure);
    // The letters outside the panel, clear of its lines.
    letter(p, polar(c, inner - 10, 90) + QPointF(16, 0), QStringLiteral("sd"));
    // Side 1.4 at the `to` edge moves beyond it, outside the panel, next to the ss measure.
    letter(p, seamPoint(200, to, 1.4), QStringLiteral("ss"));
    p.setPen(topRim ? kMeasure : kUnused);
    letter(p, polar(c, outer + 11, 90) + QPointF(16, 0), QStringLiteral("st"));
}

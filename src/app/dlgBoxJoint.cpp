#include "app/dlgBoxJoint.h"

#include "app/QtCanvas.h"
#include "infra/MultiLang.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr TAlphaColor kBackground = 0xFF000000;
constexpr TAlphaColor kCutColor = 0xFFFFFFFF;
constexpr TAlphaColor kScoreColor = 0xFF800080;
constexpr TAlphaColor kEngraveColor = 0xFFFFFF00;
constexpr TAlphaColor kTextColor = 0xFFFFFF00;
constexpr TAlphaColor kPanelNameColor = 0xFF87CEEB;
constexpr float kStrokeWidth = 1.5f;
constexpr float kTextSize = 16;
// The net fills this share of the preview, leaving a margin for the inner dimensions.
constexpr double kFill = 0.85;

const char* const kThicknessParams[6] = {"PanelThickness.Bottom", "PanelThickness.Right",
                                         "PanelThickness.Front",  "PanelThickness.Back",
                                         "PanelThickness.Left",   "PanelThickness.Top"};
const char* const kThicknessBoxes[6] = {"nbBJ_Thickness_1", "nbBJ_Thickness_2", "nbBJ_Thickness_3",
                                        "nbBJ_Thickness_4", "nbBJ_Thickness_5", "nbBJ_Thickness_6"};
const char* const kPanelLabels[6] = {"lblBJ_Bottom", "lblBJ_Right", "lblBJ_Front",
                                     "lblBJ_Back",   "lblBJ_Left",  "lblBJ_Top"};
const char* const kPanelCaptions[6] = {"Bottom:", "Right:", "Front:", "Back:", "Left:", "Top:"};

TPathData mapped(const TPathData& path, TPointF centre, float scale, TPointF middle) {
    TPathData out = path;
    for (size_t i = 0; i < out.count(); ++i) {
        const TPointF p = out[i].Point;
        out[i].Point = {(p.X - centre.X) * scale + middle.X, (p.Y - centre.Y) * scale + middle.Y};
    }
    return out;
}

std::string panelName(const QLabel* label) {
    QString name = label->text().trimmed();
    if (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A)))
        name.chop(1);
    return name.trimmed().toStdString();
}
} // namespace

TfrmBoxJoint::TfrmBoxJoint(QWidget* parent) : QDialog(parent), FBoxes(boxJointParameters()) {
    setObjectName(QStringLiteral("frmBoxJoint"));
    setWindowTitle(QStringLiteral("Box Joint Maker"));
    auto* main = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    main->addLayout(columns);
    auto* inputs = new QVBoxLayout;
    columns->addLayout(inputs);

    QGroupBox* dims = makeGroup("gbBJ_Dimensions", "Dimensions");
    auto* dimsLayout = new QVBoxLayout(dims);
    auto* kind = new QHBoxLayout;
    FClosed = makeRadio("rbBJ_ClosedBox", "Closed Box");
    FOpen = makeRadio("rbBJ_OpenBox", "Open Top Box");
    kind->addWidget(FClosed);
    kind->addWidget(FOpen);
    kind->addStretch();
    dimsLayout->addLayout(kind);
    auto* kindGroup = new QButtonGroup(this);
    kindGroup->addButton(FClosed);
    kindGroup->addButton(FOpen);
    auto* dimsForm = new QFormLayout;
    dimsLayout->addLayout(dimsForm);
    addLengthRow(dimsForm, "nbBJ_BoxWidth", "BoxWidth", "lblBJ_BoxWidth", "Width:");
    addLengthRow(dimsForm, "nbBJ_BoxHeight", "BoxHeight", "lblBJ_BoxHeight", "Height:");
    addLengthRow(dimsForm, "nbBJ_BoxDepth", "BoxDepth", "lblBJ_BoxDepth", "Depth:");
    addLengthRow(dimsForm, "nbBJ_PinWidth", "PinWidth", "lblBJ_PinWidth", "Finger Width:");
    addLengthRow(dimsForm, "nbBJ_PinOverhang", "PinOverhang", "lblBJ_PinOverhang",
                 "Finger Overhang:");
    addLengthRow(dimsForm, "nbBJ_BottomOffset", "BottomOffset", "lblBJ_BottomOffset",
                 "Bottom Offset:");
    addLengthRow(dimsForm, "nbBJ_Kerf", "Kerf", "lblBJ_KerfCompensation", "Kerf Compensation:");
    inputs->addWidget(dims);

    QGroupBox* boards = makeGroup("gbBJ_BoardThickness", "Board Thickness");
    auto* boardsLayout = new QVBoxLayout(boards);
    FSameThickness = addCheck(boardsLayout, "chkBJ_IsSameThickness", "Same thickness");
    auto* boardsForm = new QFormLayout;
    boardsLayout->addLayout(boardsForm);
    for (size_t i = 0; i < 6; ++i) {
        // The preview names the panels with these captions.
        FPanelLabels[i] = addLengthRow(boardsForm, kThicknessBoxes[i], kThicknessParams[i],
                                       kPanelLabels[i], kPanelCaptions[i]);
        FThickness[i] = FBoxes.bindings().back().Box.get();
    }
    inputs->addWidget(boards);

    QGroupBox* lid = makeGroup("gbBJ_LidOptions", "Lid");
    auto* lidLayout = new QVBoxLayout(lid);
    FNoLid = makeRadio("rbBJ_NoLid", "No Lid");
    FWithLid = makeRadio("rbBJ_WithLid", "With Lid");
    FSliding = makeRadio("rbBJ_WithSlidingLid", "With Sliding Lid");
    auto* lidGroup = new QButtonGroup(this);
    for (QRadioButton* rb : {FNoLid, FWithLid, FSliding}) {
        lidLayout->addWidget(rb);
        lidGroup->addButton(rb);
    }
    auto* lidForm = new QFormLayout;
    lidLayout->addLayout(lidForm);
    addLengthRow(lidForm, "nbBJ_GrooveOffset", "GrooveOffset", "lblBJ_LidTopOffset",
                 "Lid Top Offset:");
    FGrooveOffset = FBoxes.bindings().back().Box.get();
    addLengthRow(lidForm, "nbBJ_GrooveDepth", "GrooveDepth", "lblBJ_GrooveDepth", "Groove Depth:");
    FGrooveDepth = FBoxes.bindings().back().Box.get();
    inputs->addWidget(lid);
    inputs->addStretch();

    FPreview =
        new TPaintBox("pbBJ_Preview", [this](QPainter& p, int w, int h) { paintPreview(p, w, h); });
    FPreview->setMinimumSize(640, 480);
    FPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    columns->addWidget(FPreview, 1);

    FError = makeErrorLabel();
    main->addWidget(FError);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    FMakePattern = new QPushButton(QStringLiteral("Make Pattern"));
    FMakePattern->setObjectName(QStringLiteral("btnBJ_MakePattern"));
    FMakePattern->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("btnBJ_Cancel"));
    buttons->addWidget(FMakePattern);
    buttons->addWidget(cancel);
    main->addLayout(buttons);
    connect(FMakePattern, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    for (auto& b : FBoxes.bindings())
        wireBox(*b.Box);
    for (QRadioButton* rb : {FClosed, FOpen, FNoLid, FWithLid, FSliding})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                controlsChanged();
        });
    connect(FSameThickness, &QCheckBox::toggled, this, [this] { controlsChanged(); });

    setModel(FModel, FUnitMm);
}

QLabel* TfrmBoxJoint::addLengthRow(QFormLayout* form, const char* box, const std::string& param,
                                   const char* labelName, const char* caption, int mmDecimals) {
    TDialogNumberBox& nb = FBoxes.add(box, param, mmDecimals);
    auto* row = new QHBoxLayout;
    nb.edit()->setMaximumWidth(110);
    row->addWidget(nb.edit());
    auto* unit = new QLabel;
    FUnitLabels.push_back(unit);
    row->addWidget(unit);
    row->addStretch();
    QLabel* label = namedLabel(labelName, caption);
    form->addRow(label, row);
    return label;
}

void TfrmBoxJoint::wireBox(TDialogNumberBox& box) {
    TDialogNumberBox* target = &box;
    new TNumberBoxKeys(box.edit(), [this, target] {
        showDialogError(FError, target->commit());
        controlsChanged();
    });
    connect(box.edit(), &QLineEdit::textEdited, this, [this] { controlsChanged(); });
}

bool TfrmBoxJoint::run(TBoxJointInput& input, double unitMm) {
    return runGeneratorDialog(*this, input, unitMm);
}

void TfrmBoxJoint::setModel(const TBoxJointInput& input, double unitMm) {
    FLoading = true;
    FModel = input;
    FUnitMm = unitMm;
    FFormat.follow(unitMm);
    FBoxes.show(input, unitMm);
    for (QLabel* unit : FUnitLabels)
        unit->setText(lengthUnitLabel(unitMm));
    // Boards of different thicknesses stay as they were given; otherwise one box sets all.
    const auto& t = input.PanelThickness;
    FSameThickness->setChecked(std::all_of(t.begin(), t.end(), [&](float v) { return v == t[0]; }));
    (input.ClosedBox ? FClosed : FOpen)->setChecked(true);
    (input.Lid == TBoxLid::Lid       ? FWithLid
     : input.Lid == TBoxLid::Sliding ? FSliding
                                     : FNoLid)
        ->setChecked(true);
    showDialogError(FError, {});
    FLoading = false;
    controlsChanged();
}

void TfrmBoxJoint::translate(const TMultiLang& table, const std::string& langId) {
    translateDialog(*this, table, langId, "actSecret_BoxJoint");
    FInnerDimCaption =
        QString::fromStdString(table.textOr(langId, "BJ_STR_INNER_DIM", "Inner Dimension:"));
    FPreview->update();
}

TBoxJointInput TfrmBoxJoint::currentInput(std::string* error) const {
    TBoxJointInput in = FBoxes.typedInput(error);
    in.ClosedBox = FClosed->isChecked();
    in.Lid = FSliding->isChecked()   ? TBoxLid::Sliding
             : FWithLid->isChecked() ? TBoxLid::Lid
                                     : TBoxLid::None;
    if (FSameThickness->isChecked())
        in.PanelThickness.fill(in.PanelThickness[0]);
    return in;
}

void TfrmBoxJoint::updateEnabled() {
    const bool same = FSameThickness->isChecked();
    for (size_t i = 1; i < 6; ++i)
        FThickness[i]->edit()->setEnabled(!same);
    const bool open = FOpen->isChecked();
    for (QRadioButton* rb : {FNoLid, FWithLid, FSliding})
        rb->setEnabled(open);
    const bool grooves = open && FSliding->isChecked();
    for (TDialogNumberBox* box : {FGrooveOffset, FGrooveDepth}) {
        // Half-typed text in a box that goes out of use is dropped: nobody could correct
        // it there.
        if (!grooves && box->edited())
            box->setValue(box->value());
        box->edit()->setEnabled(grooves);
    }
}

void TfrmBoxJoint::controlsChanged() {
    if (FLoading)
        return;
    updateEnabled();
    if (FSameThickness->isChecked()) {
        // The other boards follow the first one as it is typed.
        const std::optional<double> first = FThickness[0]->typedValue();
        for (size_t i = 1; i < 6; ++i)
            if (first && FThickness[i]->value() != *first)
                FThickness[i]->setValue(*first);
    }
    std::string typedError;
    const TBoxJointInput in = currentInput(&typedError);
    FProblem = typedError;
    if (FProblem.empty())
        if (auto problem = checkBoxJoint(in))
            FProblem = problem->Message;
    FPattern = FProblem.empty() ? makeBoxJoint(in) : TBoxJointPattern{};
    FMakePattern->setEnabled(FProblem.empty());
    FPreview->update();
}

QString TfrmBoxJoint::innerDimensionText() const {
    auto len = [this](float mm) { return formatLength(FFormat.format(), true, true, double(mm)); };
    const std::string dims = " Width=" + len(FPattern.InnerWidth) +
                             " / Height=" + len(FPattern.InnerHeight) +
                             " / Depth=" + len(FPattern.InnerDepth);
    return FInnerDimCaption + QString::fromStdString(dims);
}

void TfrmBoxJoint::paintPreview(QPainter& p, int w, int h) {
    p.setRenderHint(QPainter::Antialiasing, true);
    TQtCanvas canvas(p, w, h);
    canvas.clear(kBackground);
    if (!FProblem.empty()) {
        // Wrapped, as the reasons are whole sentences.
        p.setPen(QColor(0xFF, 0xFF, 0x00));
        QFont font = p.font();
        font.setPixelSize(int(kTextSize));
        p.setFont(font);
        p.drawText(QRect(10, 3, std::max(1, w - 20), std::max(1, h - 6)),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   QString::fromStdString(FProblem));
        return;
    }
    const TRectF bounds = FPattern.Edge.outlineBounds();
    const float bw = bounds.Right - bounds.Left, bh = bounds.Bottom - bounds.Top;
    if (bw > 0 && bh > 0) {
        const float scale = float(kFill * std::min(double(w) / bw, double(h) / bh));
        const TPointF centre{(bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2};
        const TPointF middle{float(w) / 2, float(h) / 2};
        const std::pair<const TPathData*, TAlphaColor> sets[] = {
            {&FPattern.Edge, kCutColor},
            {&FPattern.Score, kScoreColor},
            {&FPattern.Engrave, kEngraveColor}};
        for (const auto& [path, color] : sets) {
            if (path->isEmpty())
                continue;
            canvas.setStroke(color, kStrokeWidth, TDashStyle::Solid);
            canvas.strokePath(mapped(*path, centre, scale, middle), 1);
        }
        canvas.setFont("", kTextSize);
        canvas.setFill(kPanelNameColor);
        for (const TBoxJointPattern::TPanelPlace& place : FPattern.Panels) {
            const std::string name = panelName(FPanelLabels[size_t(place.Panel)]);
            const TPointF size = canvas.measureText(name);
            const float cx = (place.Origin.X + place.Size.X / 2 - centre.X) * scale + middle.X;
            const float cy = (place.Origin.Y + place.Size.Y / 2 - centre.Y) * scale + middle.Y;
            canvas.fillText(
                TRectF(cx - size.X / 2, cy - size.Y / 2, cx + size.X / 2, cy + size.Y / 2), name,
                true, 1);
        }
    }
    canvas.setFont("", kTextSize);
    canvas.setFill(kTextColor);
    const std::string text = innerDimensionText().toStdString();
    TPointF size = canvas.measureText(text);
    // Inch fractions and long translations can outgrow a narrow preview: smaller then,
    // rather than cut off.
    if (size.X > float(w) - 20 && size.X > 0) {
        canvas.setFont("", std::max(8.0f, kTextSize * (float(w) - 20) / size.X));
        size = canvas.measureText(text);
    }
    canvas.fillText(TRectF(10, 3, 10 + size.X, 3 + size.Y), text, false, 1);
}

void TfrmBoxJoint::done(int result) {
    if (result == QDialog::Accepted) {
        const std::string error = FBoxes.commitAll();
        showDialogError(FError, error);
        if (!error.empty())
            return;
        controlsChanged();
        if (!FProblem.empty())
            return;
        FModel = currentInput();
    }
    QDialog::done(result);
}

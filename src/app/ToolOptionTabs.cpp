#include "app/ToolOptionTabs.h"

#include "app/DialogControls.h"
#include "document/LineTypeEditor.h"
#include "editor/CanvasInput.h"
#include "editor/Mandala.h"
#include "editor/OffsetCommands.h"
#include "editor/SV_Editor.h"
#include "editor/StitchCommands.h"
#include "editor/StitchOrderCommands.h"
#include "editor/TextCommands.h"
#include "editor/TracingCommands.h"
#include "infra/MultiLang.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <optional>
#include <utility>

namespace {

const char* const kPages[] = {
    "Home",
    "tabTop_Line",
    "tabTop_Ellipse",
    "tabTop_Rect",
    "tabTop_Arc",
    "tabTop_CenterLine",
    "tabTop_DistMarking",
    "tabTop_Pricking",
    "tabTop_Offset",
    "tabTop_Mentori",
    "tabTop_Trimming",
    "tabTop_Text",
    "tabTop_Dimension",
    "tabTop_Mandara",
    "tabTop_Backdrop",
};

// Wide enough for six inch decimals.
constexpr int kBoxWidth = 80;

QString unitText(TUnitMode mode) {
    return mode == TUnitMode::umIN ? QStringLiteral("in") : QStringLiteral("mm");
}

} // namespace

// --- one number box ------------------------------------------------------------------------

TOptionNumberBox::TOptionNumberBox(const TSpec& spec, std::function<double()> get,
                                   std::function<void(double)> set)
    : FSpec(spec), FGet(std::move(get)), FSet(std::move(set)), FEdit(new QLineEdit),
      FBox(0, spec.Min, spec.Max, spec.Decimals) {
    FEdit->setObjectName(QString::fromLatin1(spec.Name));
    FEdit->setFixedWidth(kBoxWidth);
    FEdit->setAlignment(Qt::AlignRight);
    setUnit(defaultLengthFormat(TUnitMode::umMM));
}

void TOptionNumberBox::setUnitLabel(QLabel* label) {
    FUnitLabel = label;
    if (FUnitLabel)
        FUnitLabel->setText(unitText(FSettings.UnitMode));
}

void TOptionNumberBox::setUnit(const TLengthFormatSettings& settings, bool nice) {
    FSettings = settings;
    const TUnitMode target =
        FSpec.Length && settings.UnitMode == TUnitMode::umIN ? TUnitMode::umIN : TUnitMode::umMM;
    auto unitOf = [](TUnitMode m) { return m == TUnitMode::umIN ? kMmPerInch : 1.0; };
    if (FBox.unitMode() != target && (!nice || FSpec.KeepOnUnitSwitch)) {
        // The same lengths as limits, so the stored value is never clamped by showing it.
        const double unit = unitOf(target);
        FBox.setMin(std::min(FSpec.Min / unit, FBox.min()));
        FBox.setMax(FSpec.Max / unit);
        FBox.setMin(FSpec.Min / unit);
        FBox.setUnitMode(target);
    } else if (FBox.unitMode() != target) {
        // A unit switch goes through the nice values: 4 mm becomes 5/32 in, its limits and
        // steps nice inches too, and back again. The session takes the value the box shows,
        // so what is drawn is what the box says.
        FBox.setValue(FGet() / unitOf(FBox.unitMode()));
        convertBoxes({&FBox}, settings);
        FBox.setDecimalDigits(target == TUnitMode::umIN ? settings.InchDecimalDigits
                                                        : FSpec.Decimals);
        FSet(boxValueInMm(FBox));
    } else {
        FBox.setDecimalDigits(target == TUnitMode::umIN ? settings.InchDecimalDigits
                                                        : FSpec.Decimals);
    }
    if (FUnitLabel)
        FUnitLabel->setText(unitText(FBox.unitMode()));
    // A unit switch shows the session's value anew, whatever was typed.
    FBox.setValue(FGet() / unitOf(target));
    show();
}

void TOptionNumberBox::load() {
    if (FEdit->hasFocus() && edited())
        return;
    const double unit = FBox.unitMode() == TUnitMode::umIN ? kMmPerInch : 1;
    const double shown = FGet() / unit;
    if (shown == FBox.value() && !edited())
        return;
    FBox.setValue(shown);
    show();
}

std::string TOptionNumberBox::commit() {
    TBoxEvalResult r = evaluateIntoBox(FBox, FEdit->text().trimmed().toStdString());
    if (!r.ok)
        return r.error;
    if (FSpec.Whole)
        FBox.setValue(std::round(FBox.value()));
    FSet(boxValueInMm(FBox));
    // The session may hold the value within its own limits; the box shows what it took.
    FBox.setValue(FGet() / (FBox.unitMode() == TUnitMode::umIN ? kMmPerInch : 1));
    show();
    return {};
}

void TOptionNumberBox::revert() {
    show();
}

bool TOptionNumberBox::edited() const {
    return FEdit->text() != FShown;
}

void TOptionNumberBox::show() {
    FShown = QString::fromStdString(FBox.text());
    FEdit->setText(FShown);
    if (FSpec.Length)
        FEdit->setToolTip(QString::fromStdString(twoUnitHint(FBox, FSettings)));
}

// --- the keys of a box -----------------------------------------------------------------------

// Enter evaluates (and may resize the selection), Escape drops the typing, leaving the box
// keeps a good value and forgets a bad one, and a click selects the text so a new value
// can be typed straight over it.
class TToolOptionTabs::TBoxKeys final : public QObject {
public:
    TBoxKeys(TToolOptionTabs& panel, TOptionNumberBox& box, std::function<bool()> afterEnter)
        : QObject(box.edit()), FPanel(panel), FBox(box), FAfterEnter(std::move(afterEnter)) {
        box.edit()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        QLineEdit* edit = FBox.edit();
        if (watched != edit)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                FPanel.enter(FBox, FAfterEnter);
                return true;
            }
            if (key == Qt::Key_Escape) {
                FBox.revert();
                return true;
            }
            break;
        }
        case QEvent::FocusOut:
            // No message box while the focus moves on: a bad value is simply forgotten.
            if (!FBox.edited())
                break;
            if (FBox.commit().empty())
                FPanel.refresh();
            else
                FBox.revert();
            break;
        case QEvent::MouseButtonPress:
            // Selecting now would be undone by the press placing the cursor.
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
            break;
        default:
            break;
        }
        return false;
    }

private:
    TToolOptionTabs& FPanel;
    TOptionNumberBox& FBox;
    std::function<bool()> FAfterEnter;
};

// A check box or radio button and the session value it shows.
struct TToolOptionTabs::TBinding {
    QAbstractButton* Button;
    std::function<bool()> Get;
};

// --- the panel -------------------------------------------------------------------------------

TToolOptionTabs::TToolOptionTabs(TSV_Editor& ed, QWidget* parent)
    : QStackedWidget(parent), FEd(ed) {
    setObjectName(QStringLiteral("tabTop"));
    for (const char* name : kPages)
        addPage(name);
    auto* clear = new QPushButton(QStringLiteral("Clear All"));
    clear->setObjectName(QStringLiteral("btnClearAll"));
    connect(clear, &QPushButton::clicked, this, [this] {
        if (OnAction)
            OnAction("actClearAll");
    });
    widget(0)->layout()->addWidget(clear);
    buildLinePages();
    buildToolPages();
    buildStitchPage();
    buildTextPage();
    buildDimensionPage();
    buildMandalaPage();
    buildTracingPage();
    // One-row pages end in a stretch; the two-row Mandala page has its own per row.
    for (int i = 0; i < count(); ++i)
        if (auto* row = qobject_cast<QHBoxLayout*>(widget(i)->layout()))
            row->addStretch(1);
    fitToCurrentPage();
    refresh();
}

TToolOptionTabs::~TToolOptionTabs() = default;

QWidget* TToolOptionTabs::addPage(const char* name) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(4, 0, 4, 0);
    addWidget(page);
    return page;
}

TOptionNumberBox* TToolOptionTabs::addBox(QWidget* page, const TOptionNumberBox::TSpec& spec,
                                          std::function<double()> get,
                                          std::function<void(double)> set,
                                          std::function<bool()> afterEnter, bool unitLabel) {
    FBoxes.push_back(std::make_unique<TOptionNumberBox>(spec, std::move(get), std::move(set)));
    TOptionNumberBox* box = FBoxes.back().get();
    page->layout()->addWidget(box->edit());
    new TBoxKeys(*this, *box, std::move(afterEnter));
    if (spec.Length && unitLabel) {
        auto* unit = new QLabel;
        page->layout()->addWidget(unit);
        box->setUnitLabel(unit);
    }
    return box;
}

void TToolOptionTabs::check(QWidget* page, const char* name, const char* caption,
                            std::function<bool()> get, std::function<void(bool)> set) {
    QAbstractButton* b = nullptr;
    if (std::string(name).rfind("rb", 0) == 0) {
        b = makeRadio(name, caption);
    } else {
        b = new QCheckBox(QString::fromUtf8(caption));
        b->setObjectName(QString::fromLatin1(name));
    }
    page->layout()->addWidget(b);
    // Radio buttons act when they become checked; the one losing the check has nothing to
    // say, its sibling already set the mode.
    const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
    connect(b, &QAbstractButton::toggled, this, [this, set = std::move(set), radio](bool on) {
        if (FRefreshing || (radio && !on))
            return;
        set(on);
        refresh();
        FEd.view().repaintCanvas();
    });
    FBindings.push_back(std::make_unique<TBinding>(TBinding{b, std::move(get)}));
}

void TToolOptionTabs::label(QWidget* page, const char* name, const char* caption) {
    auto* l = new QLabel(QString::fromUtf8(caption));
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    page->layout()->addWidget(l);
}

void TToolOptionTabs::buildLinePages() {
    TToolOptions& o = FEd.input().toolOptions();
    using TAngle = TToolOptions::TLineAngleMode;
    using TArc = TToolOptions::TArcMode;
    auto length = [](const char* name, double min, double max, int decimals = 2) {
        return TOptionNumberBox::TSpec{name, min, max, decimals, true, false};
    };
    auto field = [](double& f) {
        return std::pair{std::function<double()>([&f] { return f; }),
                         std::function<void(double)>([&f](double v) { f = v; })};
    };

    QWidget* line = widget(indexOf(findChild<QWidget*>("tabTop_Line")));
    check(
        line, "chkLineLength", "Length:", [&o] { return o.LineLengthOn; },
        [&o](bool on) { o.LineLengthOn = on; });
    auto [lenGet, lenSet] = field(o.LineLength);
    addBox(line, length("nbLineLength1", 0.01, 100000), lenGet, lenSet,
           [this] { return FEd.input().applyLineLengthToSelection(); });
    const std::pair<const char*, std::pair<const char*, TAngle>> angles[] = {
        {"rbLineAngleNone", {"None", TAngle::None}},
        {"rbLineHorizontal", {"Horizontal", TAngle::Horizontal}},
        {"rbLineRelativeAngle", {"Relative Angle", TAngle::Relative}},
    };
    for (const auto& [name, v] : angles) {
        TAngle mode = v.second;
        check(
            line, name, v.first, [&o, mode] { return o.LineAngleMode == mode; },
            [&o, mode](bool) { o.LineAngleMode = mode; });
    }
    label(line, "lblLineAngle", "Angle:");
    auto [angGet, angSet] = field(o.LineAngle);
    addBox(line, {"nbLineAngle", -360, 360, 2}, angGet, angSet);

    QWidget* ellipse = widget(indexOf(findChild<QWidget*>("tabTop_Ellipse")));
    auto ellipseEnter = [this] { return FEd.input().applyEllipseSizeToSelection(); };
    check(
        ellipse, "chkEllipseXlen", "Width:", [&o] { return o.EllipseXlenOn; },
        [&o](bool on) { o.EllipseXlenOn = on; });
    auto [xGet, xSet] = field(o.EllipseXlen);
    addBox(ellipse, length("nbEllipseXlen1", 0.01, 1000), xGet, xSet, ellipseEnter);
    check(
        ellipse, "chkEllipseYlen", "Height:", [&o] { return o.EllipseYlenOn; },
        [&o](bool on) { o.EllipseYlenOn = on; });
    auto [yGet, ySet] = field(o.EllipseYlen);
    addBox(ellipse, length("nbEllipseYlen1", 0.01, 1000), yGet, ySet, ellipseEnter);

    QWidget* rect = widget(indexOf(findChild<QWidget*>("tabTop_Rect")));
    check(
        rect, "chkRectWidth", "Width:", [&o] { return o.RectWidthOn; },
        [&o](bool on) { o.RectWidthOn = on; });
    auto [wGet, wSet] = field(o.RectWidth);
    addBox(rect, length("nbRectWidth1", 0.01, 100000), wGet, wSet);
    check(
        rect, "chkRectHeight", "Height:", [&o] { return o.RectHeightOn; },
        [&o](bool on) { o.RectHeightOn = on; });
    auto [hGet, hSet] = field(o.RectHeight);
    addBox(rect, length("nbRectHeight1", 0.01, 100000), hGet, hSet);

    QWidget* arc = widget(indexOf(findChild<QWidget*>("tabTop_Arc")));
    check(
        arc, "rbArc_R", "Arc Radius:", [&o] { return o.ArcMode == TArc::Radius; },
        [&o](bool) { o.ArcMode = TArc::Radius; });
    auto [rGet, rSet] = field(o.ArcRadius);
    addBox(arc, length("nbRforArc1", 0.01, 100000), rGet, rSet);
    check(
        arc, "rbArc_HalfMoonRatio", "Semicircle:", [&o] { return o.ArcMode == TArc::HalfMoon; },
        [&o](bool) { o.ArcMode = TArc::HalfMoon; });
    auto [mGet, mSet] = field(o.ArcHalfMoonRatio);
    addBox(arc, {"nbArc_HalfMoonRatio", 0.5, 100000, 2}, mGet, mSet);
    label(arc, nullptr, "%");
    check(
        arc, "rbArc_3_points", "3 Points", [&o] { return o.ArcMode == TArc::ThreePoints; },
        [&o](bool) { o.ArcMode = TArc::ThreePoints; });

    QWidget* centre = widget(indexOf(findChild<QWidget*>("tabTop_CenterLine")));
    label(centre, "lblCenterLineLen", "Line Length:");
    auto [clGet, clSet] = field(o.CenterLineLength);
    addBox(centre, length("nbCenterLineLength1", 1, 1000), clGet, clSet);
    label(centre, "lblCenterLineDivisions", "Divisions:");
    addBox(
        centre, {"nbNumDividingCenter", 1, 1000, 0, false, true},
        [&o] { return double(o.NumDividingCenter); },
        [&o](double v) { o.NumDividingCenter = int(v); });
    check(
        centre, "chkDrawEdges", "Draw Edges", [&o] { return o.DrawEdges; },
        [&o](bool on) { o.DrawEdges = on; });

    QWidget* mark = widget(indexOf(findChild<QWidget*>("tabTop_DistMarking")));
    label(mark, "lblMarkingPos1", "Put a mark at");
    auto [mdGet, mdSet] = field(o.MarkingDistance);
    // The caption after the box names the unit.
    addBox(mark, length("nbMarkingDistance1", 0, 100000), mdGet, mdSet, {}, false);
    label(mark, "lblMarkingPos2", "mm from the clicked Point");
    label(mark, "lblMarkingLineLen", "Mark Length:");
    auto [mlGet, mlSet] = field(o.MarkLength);
    addBox(mark, length("nbMarkLen1", 0.01, 1000), mlGet, mlSet);
    check(
        mark, "chkDrawFirstPos", "Draw First Position", [&o] { return o.DrawFirstPos; },
        [&o](bool on) { o.DrawFirstPos = on; });
    check(
        mark, "chkContinuousDistanceMarking", "Continuous",
        [&o] { return o.ContinuousDistanceMarking; },
        [&o](bool on) { o.ContinuousDistanceMarking = on; });
}

void TToolOptionTabs::buildToolPages() {
    TOffsetCommands& oc = FEd.offsets();
    TCanvasInput& in = FEd.input();
    auto length = [](const char* name, double min, double max) {
        return TOptionNumberBox::TSpec{name, min, max, 2, true, false};
    };
    auto field = [](float& f) {
        return std::pair{std::function<double()>([&f] { return double(f); }),
                         std::function<void(double)>([&f](double v) { f = float(v); })};
    };

    QWidget* offset = widget(indexOf(findChild<QWidget*>("tabTop_Offset")));
    label(offset, "lblOffsetWidth", "Offset Width:");
    auto [dGet, dSet] = field(oc.FOffsetDist);
    addBox(offset, length("nbOffsetDist1", 0, 1000), dGet, dSet);

    QWidget* corner = widget(indexOf(findChild<QWidget*>("tabTop_Mentori")));
    label(corner, "lblMentoriRadius", "Bevel Radius:");
    auto [rGet, rSet] = field(oc.FBevelRadius);
    addBox(corner, length("nbR", 0, 1000), rGet, rSet);

    QWidget* trim = widget(indexOf(findChild<QWidget*>("tabTop_Trimming")));
    check(
        trim, "chkTrim_NotchMode", "Notching Mode", [&in] { return in.isNotchMode(); },
        [&in, &oc](bool on) {
            in.setNotchMode(on);
            oc.FIsNotchMode = on;
            // A notch half made in one mode means nothing in the other.
            oc.cancelNotch();
        });
    label(trim, "lblNotchDepth", "Depth:");
    auto [nGet, nSet] = field(FEd.FOptions.FNotchDepth);
    addBox(trim, length("nbNotchDepth1", 0.5, 1000), nGet, nSet);
    label(trim, "lblNotchAngle", "Angle:");
    auto [aGet, aSet] = field(oc.FNotchAngle);
    addBox(trim, {"nbNotchAngle", 5, 120, 2}, aGet, aSet);
}

void TToolOptionTabs::buildStitchPage() {
    TStitchCommands& st = FEd.stitches();
    QWidget* page = widget(indexOf(findChild<QWidget*>("tabTop_Pricking")));
    const std::pair<const char*, std::pair<const char*, TPitchMode>> modes[] = {
        {"rbFixedPitch", {"Fixed Pitch:", TPitchMode::Fixed}},
        {"rbAutoPitchAdjust", {"Auto Pitch", TPitchMode::Auto}},
        {"rbSetNumOfHoles", {"Set # of holes:", TPitchMode::NumOfHoles}},
    };
    for (const auto& [name, entry] : modes) {
        TPitchMode mode = entry.second;
        check(
            page, name, entry.first, [&st, mode] { return st.FPitchMode == mode; },
            [&st, mode](bool) { st.FPitchMode = mode; });
        if (mode == TPitchMode::Fixed)
            addBox(
                page,
                {"nbFixedPitchLen1", TStitchCommands::kMinFixedPitchMm,
                 TStitchCommands::kMaxFixedPitchMm, 3, true, false},
                [&st] { return st.FFixedPitchMm; }, [&st](double v) { st.setFixedPitch(v); });
        else if (mode == TPitchMode::NumOfHoles)
            addBox(
                page, {"nbNumOfStitchingHoles", 3, 1000, 0, false, true},
                [&st] { return double(st.FNumOfStitchingHoles); },
                [&st](double v) { st.setNumOfStitchingHoles(int(v)); });
    }
    check(
        page, "chkReduceOneBlade", "Reduce 1 Blade", [&st] { return st.FReduceOneBlade; },
        [&st](bool on) { st.setReduceOneBlade(on); });
    check(
        page, "chkInverted", "Reverse", [&st] { return st.FIsInvertedStitchMode; },
        [this](bool on) { FEd.setInvertedStitchMode(on); });
    // The stitch simulator's switches; F6 and the "=" key change the same state, and the
    // boxes follow on the next refresh.
    TStitchOrderCommands& so = FEd.stitchOrder();
    check(
        page, "chkShowStitchPattern", "Show Stitches", [&so] { return so.FShowStitchPattern; },
        [&so](bool on) { so.setShowStitchPattern(on); });
    check(
        page, "chkShowEvenStitches", "Even", [&so] { return so.FShowEvenStitches; },
        [&so](bool on) { so.setShowEvenStitches(on); });
    check(
        page, "chkShowOddStitches", "Odd", [&so] { return so.FShowOddStitches; },
        [&so](bool on) { so.setShowOddStitches(on); });
    // What the last pricking did; messages of the moment, not captions.
    for (QLabel** l : {&FStitchCount, &FStitchPitch}) {
        *l = new QLabel;
        (*l)->setProperty("svNoTranslate", true);
        page->layout()->addWidget(*l);
    }
    FStitchCount->setObjectName(QStringLiteral("lblPricking_NumOfStitches"));
    FStitchPitch->setObjectName(QStringLiteral("lblPricking_Length"));
}

void TToolOptionTabs::buildTextPage() {
    QWidget* page = widget(indexOf(findChild<QWidget*>("tabTop_Text")));
    TTextCommands& tx = FEd.texts();

    FTextBox = new QLineEdit;
    FTextBox->setObjectName(QStringLiteral("edText"));
    FTextBox->setMinimumWidth(160);
    page->layout()->addWidget(FTextBox);
    // Enter always takes the text; leaving the box only when something was typed, so that
    // passing through it changes nothing. editingFinished follows returnPressed, and by then
    // the box shows the session's text again, unmodified.
    connect(FTextBox, &QLineEdit::returnPressed, this, [this] { confirmTypedText(); });
    connect(FTextBox, &QLineEdit::editingFinished, this, [this] {
        if (FTextBox->isModified())
            confirmTypedText();
    });
    FCancelText = new QPushButton(QStringLiteral("Cancel"));
    FCancelText->setObjectName(QStringLiteral("btnCancelTextEditing"));
    page->layout()->addWidget(FCancelText);
    connect(FCancelText, &QPushButton::clicked, this, [this] {
        FEd.texts().endTextEntry();
        refreshText();
        FEd.view().repaintCanvas();
    });

    // Every box hands the session a whole new set of settings, once per confirmed value:
    // an edited text is laid out again, one undo step.
    auto setting = [&tx](float TTextSettings::*member) {
        return std::pair{
            std::function<double()>([&tx, member] { return double(tx.FSettings.*member); }),
            std::function<void(double)>([&tx, member](double v) {
                TTextSettings s = tx.FSettings;
                s.*member = float(v);
                if (!(s == tx.FSettings))
                    tx.changeSettings(s);
            })};
    };
    label(page, "lblTextFontSize", "Font Size:");
    auto [sizeGet, sizeSet] = setting(&TTextSettings::FontSize);
    addBox(page, {"nbFontSize", 1, 1000, 1}, sizeGet, sizeSet);
    label(page, "lblTextRotation", "Rotation:");
    auto [rotGet, rotSet] = setting(&TTextSettings::Rotation);
    addBox(page, {"nbTextRotation", -180, 180, 1}, rotGet, rotSet);
    label(page, "lblTextFont", "Font:");
    FFontNames = new QComboBox;
    FFontNames->setObjectName(QStringLiteral("cmbFontNames"));
    FFontNames->setMinimumContentsLength(16);
    FFontNames->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    page->layout()->addWidget(FFontNames);
    // Only the user's choice: filling or refreshing the list never re-lays out a text.
    connect(FFontNames, &QComboBox::activated, this, [this, &tx](int index) {
        if (FRefreshing || index < 0)
            return;
        TTextSettings s = tx.FSettings;
        s.Family = FFontNames->itemText(index).toStdString();
        if (s == tx.FSettings)
            return;
        tx.changeSettings(s);
        FEd.view().repaintCanvas();
    });
    label(page, "lblTextTracking", "Tracking:");
    auto [trackGet, trackSet] = setting(&TTextSettings::Tracking);
    addBox(page, {"nbTextTracking", 0.8, 10, 2}, trackGet, trackSet);
    label(page, "lblTextRadius", "Radius:");
    auto [radGet, radSet] = setting(&TTextSettings::RadiusMm);
    addBox(page, {"nbTextRadius1", 0, 10000, 2, true, false, true}, radGet, radSet);
}

void TToolOptionTabs::buildDimensionPage() {
    QWidget* page = widget(indexOf(findChild<QWidget*>("tabTop_Dimension")));
    TDimensionSettings& d = FEd.texts().FDimension;

    FDimPallet = new QComboBox;
    FDimPallet->setObjectName(QStringLiteral("cmbDim_Pallet"));
    for (int i = 0; i < FEd.FPallet.count(); ++i)
        FDimPallet->addItem(QString::fromStdString(TLineTypeEditor::entryCaption(i)));
    page->layout()->addWidget(FDimPallet);
    connect(FDimPallet, &QComboBox::activated, this, [this, &d](int index) {
        if (FRefreshing || index < 0)
            return;
        d.PalletIndex = index;
        FEd.view().repaintCanvas();
    });

    label(page, "lblDim_Gap", "Gap:");
    addBox(
        page, {"nbDim_Gap1", 0, 100, 2, true, false}, [&d] { return double(d.GapMm); },
        [&d](double v) { d.GapMm = float(v); });
    label(page, "lblDMS_FontSize", "Font Size:");
    addBox(
        page, {"nbDMS_FontSize", 0.5, 200, 1}, [&d] { return double(d.FontSize); },
        [&d](double v) { d.FontSize = float(v); });
    label(page, "lblDMS_Precision", "Precision:");
    addBox(
        page, {"nbDMS_Precision", 0, 6, 0, false, true}, [&d] { return double(d.Precision); },
        [&d](double v) { d.Precision = int(v); });

    // The canvas keys S, I, W and R switch the same values; the boxes follow on refresh.
    const struct {
        const char* Name;
        const char* Caption;
        const char* Tip;
        bool TDimensionSettings::*Field;
    } checks[] = {
        {"chkDms_SingleLine", "Single Line", "hotkey: S", &TDimensionSettings::SingleLine},
        {"chkDms_TextInside", "Inside", "hotkey: I", &TDimensionSettings::TextInside},
        {"chkDms_ArrowOnly", "Arrow Only", "hotkey: W", &TDimensionSettings::ArrowOnly},
        {"chkDms_TextReverse", "Reverse Text", "hotkey: R", &TDimensionSettings::TextReverse},
    };
    for (const auto& c : checks) {
        bool TDimensionSettings::*field = c.Field;
        check(
            page, c.Name, c.Caption, [&d, field] { return d.*field; },
            [&d, field](bool on) { d.*field = on; });
        auto* box = page->findChild<QCheckBox*>(QString::fromLatin1(c.Name));
        box->setToolTip(QString::fromLatin1(c.Tip));
    }
    FDimInside = page->findChild<QCheckBox*>(QStringLiteral("chkDms_TextInside"));
}

void TToolOptionTabs::buildMandalaPage() {
    QWidget* page = widget(indexOf(findChild<QWidget*>("tabTop_Mandara")));
    TMandalaCommands& m = FEd.mandala();
    TMandalaSettings& ms = m.FSettings;

    // The switch has its caption in the label before it.
    label(page, "lblMandalaMode", "Mandala Mode:");
    check(
        page, "swMandalaMode", "", [&m] { return m.isOn(); },
        [this, &m](bool on) {
            m.setMode(on);
            // Tools that make no sets are off while the mode is on.
            FEd.input().updateCommandStates();
        });

    // The count and the angle shape the next set only; the sets drawn keep theirs, so a
    // change merely repaints the guides.
    label(page, "lblMandala_Num_Sections", "Number of sections:");
    addBox(
        page, {"nbMandala_NumSections", 2, 36, 0, false, true},
        [&ms] { return double(ms.Sections); },
        [this, &ms](double v) {
            ms.Sections = int(v);
            FEd.view().repaintCanvas();
        });
    label(page, "lblMandala_rotation", "Angle:");
    addBox(
        page, {"nbMandala_Rotation", -180, 180, 2}, [&ms] { return double(ms.Rotation); },
        [this, &ms](double v) {
            ms.Rotation = float(v);
            FEd.view().repaintCanvas();
        });

    label(page, "lblMandala_circle_template", "Circle Guide:");
    FMandalaTemplate = new QLineEdit(QString::fromStdString(ms.CircleTemplate));
    FMandalaTemplate->setObjectName(QStringLiteral("edMandala_circle_template"));
    FMandalaTemplate->setMinimumWidth(120);
    page->layout()->addWidget(FMandalaTemplate);
    // The guides follow every keystroke; items that do not read are skipped, so a half
    // typed list draws the circles it has so far.
    connect(FMandalaTemplate, &QLineEdit::textEdited, this, [this, &m](const QString& text) {
        m.FSettings.CircleTemplate = text.toStdString();
        m.readCircleTemplate();
        FEd.view().repaintCanvas();
    });
    label(page, "lblMandala_Circle_factor", "Multiplier:");
    addBox(
        page, {"nbMandala_circle_factor", 0.1, 1000, 1}, [&ms] { return double(ms.CircleFactor); },
        [this, &m](double v) {
            m.FSettings.CircleFactor = float(v);
            m.readCircleTemplate();
            FEd.view().repaintCanvas();
        });
    check(
        page, "chkMandala_RelativeDiameter", "Relative Diameter",
        [&ms] { return ms.RelativeDiameter; },
        [&m](bool on) {
            m.FSettings.RelativeDiameter = on;
            m.readCircleTemplate();
        });

    auto* centre = new QPushButton(QStringLiteral("Change Mandala center"));
    centre->setObjectName(QStringLiteral("btnSetNewMandalaCenter"));
    page->layout()->addWidget(centre);
    // The centre then follows the mouse until the next left click on the canvas.
    connect(centre, &QPushButton::clicked, this, [this, &ms] {
        ms.CenterChangeMode = true;
        FEd.view().repaintCanvas();
    });

    check(
        page, "chkMandala_NoIntersectionCalc", "Skip Intersection Calculation",
        [&ms] { return ms.SkipIntersections; }, [&ms](bool on) { ms.SkipIntersections = on; });
    const std::pair<const char*, const char*> buttons[] = {
        {"btnMandala_ClearIntersections", "Clear Intersections"},
        {"btnMandala_CalcIntersections", "Recalc Intersections"},
    };
    for (const auto& [name, caption] : buttons) {
        auto* b = new QPushButton(QString::fromLatin1(caption));
        b->setObjectName(QString::fromLatin1(name));
        page->layout()->addWidget(b);
        const std::string action = name;
        // Through the window when there is one, as the other buttons of the tabs.
        connect(b, &QPushButton::clicked, this, [this, action] {
            if (OnAction) {
                OnAction(action);
                return;
            }
            FEd.actions().execute(action);
            FEd.view().repaintCanvas();
        });
    }
    // Sixteen controls do not fit one row of a window of ordinary width: the centre and
    // the meeting-point controls go into a second row.
    splitIntoTwoRows(page, centre);
}

void TToolOptionTabs::buildTracingPage() {
    QWidget* page = widget(indexOf(findChild<QWidget*>("tabTop_Backdrop")));
    TTracingCommands& t = FEd.tracing();
    auto button = [this, page](const char* name, const char* caption, const char* action) {
        auto* b = new QPushButton(QString::fromLatin1(caption));
        b->setObjectName(QString::fromLatin1(name));
        page->layout()->addWidget(b);
        const std::string a = action;
        connect(b, &QPushButton::clicked, this, [this, a] {
            if (OnAction)
                OnAction(a);
            else
                FEd.actions().execute(a);
            refresh();
        });
        return b;
    };
    button("btnAddBackdrop", "Add a trace", "actAddBackdrop");
    FBackdropChooser = new QComboBox;
    FBackdropChooser->setObjectName(QStringLiteral("cmbBackdrop"));
    FBackdropChooser->setMinimumWidth(120);
    page->layout()->addWidget(FBackdropChooser);
    connect(FBackdropChooser, &QComboBox::currentIndexChanged, this, [this, &t](int i) {
        if (FRefreshing)
            return;
        t.choose(i);
        refresh();
    });
    FDeleteBackdrop = button("btnDeleteBackdrop", "Delete", "btnDeleteBackdrop");

    // Each box changes one value of the chosen image's placement, which becomes one of its
    // undo states.
    auto place = [&t](std::optional<double> x, std::optional<double> y, std::optional<double> a,
                      std::optional<double> dpi) {
        const TBackdrop* b = t.chosenImage();
        if (!b)
            return;
        t.placeChosen(TPointF::fromDouble(x.value_or(b->FLeftTop.X), y.value_or(b->FLeftTop.Y)),
                      float(a.value_or(b->FAngle)), float(dpi.value_or(b->dpi())), true);
    };
    auto chosen = [&t]() -> const TBackdrop* { return t.chosenImage(); };
    label(page, "lblTracePosX", "Position XY:");
    FBackdropBoxes.push_back(addBox(
        page, {"nbBackdropX1", -10000, 10000, 1, true},
        [chosen] { return chosen() ? double(chosen()->FLeftTop.X) : 0.0; },
        [place](double v) { place(v, {}, {}, {}); }));
    FBackdropBoxes.push_back(addBox(
        page, {"nbBackdropY1", -10000, 10000, 1, true},
        [chosen] { return chosen() ? double(chosen()->FLeftTop.Y) : 0.0; },
        [place](double v) { place({}, v, {}, {}); }));
    label(page, "lblTraceRotation", "Rotation:");
    FBackdropBoxes.push_back(addBox(
        page, {"nbBackdropAngle", -360, 360, 1},
        [chosen] { return chosen() ? double(chosen()->FAngle) : 0.0; },
        [place](double v) { place({}, {}, v, {}); }));
    label(page, "lblTraceDpi", "DPI:");
    FBackdropBoxes.push_back(addBox(
        page, {"nbBackdropDpi", 1, 100000, 0},
        [chosen] { return chosen() ? double(chosen()->dpi()) : 300.0; },
        [place](double v) { place({}, {}, {}, v); }));
    check(
        page, "chkOpacity", "Opacity:", [&t] { return t.FShown; },
        [&t](bool on) { t.FShown = on; });
    FBackdropOpacity = new QSlider(Qt::Horizontal);
    FBackdropOpacity->setObjectName(QStringLiteral("tbOpacity"));
    FBackdropOpacity->setRange(0, 100);
    FBackdropOpacity->setFixedWidth(120);
    page->layout()->addWidget(FBackdropOpacity);
    connect(FBackdropOpacity, &QSlider::valueChanged, this, [this, &t](int v) {
        if (FRefreshing)
            return;
        t.FAlpha = float(v) / 100;
        FEd.view().repaintCanvas();
    });
}

void TToolOptionTabs::refreshTracing() {
    const TTracingCommands& t = FEd.tracing();
    QStringList names;
    for (size_t i = 0; i < t.images().size(); ++i)
        names << QString::fromStdString(t.displayName(i));
    QStringList shown;
    for (int i = 0; i < FBackdropChooser->count(); ++i)
        shown << FBackdropChooser->itemText(i);
    {
        QSignalBlocker block(FBackdropChooser);
        if (shown != names) {
            FBackdropChooser->clear();
            FBackdropChooser->addItems(names);
        }
        FBackdropChooser->setCurrentIndex(t.chosenIndex());
    }
    const bool chosen = t.chosenIndex() >= 0;
    FBackdropChooser->setToolTip(
        chosen ? QString::fromStdString(t.images()[size_t(t.chosenIndex())].FFullPath) : QString());
    FDeleteBackdrop->setEnabled(chosen);
    for (TOptionNumberBox* b : FBackdropBoxes)
        b->edit()->setEnabled(chosen);
    const int alpha = int(std::lround(double(t.FAlpha) * 100));
    if (FBackdropOpacity->value() != alpha) {
        QSignalBlocker block(FBackdropOpacity);
        FBackdropOpacity->setValue(alpha);
    }
}

void TToolOptionTabs::splitIntoTwoRows(QWidget* page, QWidget* firstOfSecondRow) {
    QLayout* old = page->layout();
    std::vector<QWidget*> widgets;
    for (int i = 0; i < old->count(); ++i)
        if (QWidget* w = old->itemAt(i)->widget())
            widgets.push_back(w);
    const QMargins margins = old->contentsMargins();
    delete old; // the widgets stay the page's children
    auto* rows = new QVBoxLayout(page);
    rows->setContentsMargins(margins);
    rows->setSpacing(2);
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    for (QWidget* w : widgets) {
        if (w == firstOfSecondRow) {
            row->addStretch();
            row = new QHBoxLayout;
            rows->addLayout(row);
        }
        row->addWidget(w);
    }
    row->addStretch();
}

void TToolOptionTabs::confirmTypedText() {
    FTextBox->setModified(false);
    FEd.texts().confirmText(FTextBox->text().toStdString());
    refreshText();
    FEd.view().repaintCanvas();
}

void TToolOptionTabs::refreshText() {
    const TTextCommands& tx = FEd.texts();
    {
        QSignalBlocker block(FTextBox);
        const QString text = QString::fromStdString(tx.boxText());
        if (FTextBox->text() != text)
            FTextBox->setText(text);
        FTextBox->setModified(false);
    }
    refresh();
    if (FEd.texts().FBoxWantsFocus) {
        FEd.texts().FBoxWantsFocus = false;
        FTextBox->setFocus(Qt::OtherFocusReason);
        FTextBox->selectAll();
    }
}

void TToolOptionTabs::setFontFamilies(const std::vector<std::string>& families) {
    {
        QSignalBlocker block(FFontNames);
        FFontNames->clear();
        for (const std::string& f : families)
            FFontNames->addItem(QString::fromStdString(f));
        FFontNames->setCurrentIndex(-1);
    }
    refresh();
}

std::vector<std::string> TToolOptionTabs::fontFamilies() const {
    std::vector<std::string> out;
    for (int i = 0; i < FFontNames->count(); ++i)
        out.push_back(FFontNames->itemText(i).toStdString());
    return out;
}

// --- behaviour -------------------------------------------------------------------------------

void TToolOptionTabs::showTab(const std::string& name) {
    QWidget* page = findChild<QWidget*>(QString::fromStdString(name), Qt::FindDirectChildrenOnly);
    setCurrentIndex(page && indexOf(page) >= 0 ? indexOf(page) : 0);
    fitToCurrentPage();
}

QSize TToolOptionTabs::minimumSizeHint() const {
    constexpr int kNarrowestPx = 120;
    return {kNarrowestPx, QStackedWidget::minimumSizeHint().height()};
}

void TToolOptionTabs::fitToCurrentPage() {
    // A stack is as wide as its widest page, and the window could never be narrower than
    // the Mandala page even while Home is shown; a hidden page asks for no width.
    for (int i = 0; i < count(); ++i)
        widget(i)->setSizePolicy(i == currentIndex() ? QSizePolicy::Preferred
                                                     : QSizePolicy::Ignored,
                                 QSizePolicy::Preferred);
    updateGeometry();
}

std::string TToolOptionTabs::currentTab() const {
    return currentWidget() ? currentWidget()->objectName().toStdString() : std::string();
}

void TToolOptionTabs::refresh() {
    FRefreshing = true;
    for (const auto& b : FBindings) {
        const bool on = b->Get();
        if (b->Button->isChecked() != on) {
            QSignalBlocker block(b->Button);
            b->Button->setChecked(on);
        }
    }
    for (const auto& box : FBoxes)
        box->load();
    const TStitchCommands& st = FEd.stitches();
    FStitchCount->setText(QString::fromStdString(st.FNumOfStitchesText));
    FStitchPitch->setText(QString::fromStdString(st.FLengthText));

    const TTextCommands& tx = FEd.texts();
    const bool typing = tx.boxEnabled();
    FTextBox->setEnabled(typing);
    FCancelText->setEnabled(typing);
    const int family = FFontNames->findText(QString::fromStdString(tx.FSettings.Family));
    if (family >= 0 && family != FFontNames->currentIndex()) {
        QSignalBlocker block(FFontNames);
        FFontNames->setCurrentIndex(family);
    }
    if (FDimPallet->currentIndex() != tx.FDimension.PalletIndex) {
        QSignalBlocker block(FDimPallet);
        FDimPallet->setCurrentIndex(tx.FDimension.PalletIndex);
    }
    // The label goes inside only when there is a single line to put it beside.
    FDimInside->setEnabled(tx.FDimension.SingleLine);
    const QString circles = QString::fromStdString(FEd.mandala().FSettings.CircleTemplate);
    if (FMandalaTemplate->text() != circles && !FMandalaTemplate->hasFocus()) {
        QSignalBlocker block(FMandalaTemplate);
        FMandalaTemplate->setText(circles);
    }
    refreshTracing();
    FRefreshing = false;
}

void TToolOptionTabs::retranslate(const TMultiLang& table, const std::string& langId, bool inch) {
    translateDialog(*this, table, langId);
    if (!inch)
        return;
    static const QRegularExpression mm(QStringLiteral("\\bmm\\b"));
    for (QLabel* l : findChildren<QLabel*>())
        if (!l->objectName().isEmpty() && !l->property("svNoTranslate").toBool())
            l->setText(l->text().replace(mm, QStringLiteral("in")));
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        b->setText(b->text().replace(mm, QStringLiteral("in")));
}

std::vector<TOptionNumberBox*> TToolOptionTabs::lengthBoxes() const {
    std::vector<TOptionNumberBox*> out;
    for (const auto& box : FBoxes)
        if (box->isLength())
            out.push_back(box.get());
    return out;
}

TOptionNumberBox* TToolOptionTabs::box(const std::string& name) const {
    for (const auto& b : FBoxes)
        if (name == b->name())
            return b.get();
    return nullptr;
}

void TToolOptionTabs::enter(TOptionNumberBox& box, const std::function<bool()>& after) {
    if (std::string error = box.commit(); !error.empty()) {
        FEd.prompts().showError("", error);
        return;
    }
    // A count may have switched the stitch mode, a pitch the reach of the next press.
    refresh();
    if (after && after())
        documentChanged();
    FEd.view().repaintCanvas();
}

void TToolOptionTabs::documentChanged() {
    if (OnDocumentChanged)
        OnDocumentChanged();
}

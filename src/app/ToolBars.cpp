// The window's tool bars, side bar, status fields and context menus, and the session
// callbacks that keep them in step (tool changed, status changed, pop-up menus).
#include "app/CanvasWidget.h"
#include "app/CatalogPanel.h"
#include "app/Icons.h"
#include "app/IronTree.h"
#include "app/Menus.h"
#include "app/SidePanels.h"
#include "app/ToolOptionTabs.h"
#include "app/frmSorvik.h"
#include "editor/CanvasInput.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char* const kMainToolBar[] = {"actNewProject",
                                    "actLoadProject",
                                    "actSaveProject",
                                    "-",
                                    "actUndo",
                                    "actRedo",
                                    "-",
                                    "actCopyToClipboard",
                                    "actCutToClipboard",
                                    "actPasteFromClipboard",
                                    "-",
                                    "actResetView",
                                    "actShowHideGrid",
                                    "-",
                                    "actExportAsSVG",
                                    "actExportAsDXF",
                                    "-",
                                    "btnOpenRepository"};

const char* const kSelectedItemsMenu[] = {"actCopyToClipboard",
                                          "actCutToClipboard",
                                          "actPasteFromClipboard",
                                          "actDeleteSelectedShapes",
                                          "-",
                                          "actCreateGroup",
                                          "actUngroup",
                                          "-",
                                          "actRotateCW1Deg",
                                          "actRotateCCW1Deg",
                                          "actRotateCW5Deg",
                                          "actRotateCCW5Deg",
                                          "actSpecifyRotationAngle",
                                          "actFlipHorizontally",
                                          "actFlipVertically",
                                          "actMakeSelectedLineHorizontal",
                                          "actMakeSelectedLineVertical",
                                          "-",
                                          "actSetAsRotationCenter",
                                          "actSetAsSnapPoint",
                                          "-",
                                          "actOrder_BringToFront",
                                          "actOrder_SendToBack",
                                          "actReversePath",
                                          "actConvertArcToBezier",
                                          "actDrawGoldenSpiral",
                                          "actEditShapeSize",
                                          "actEditLineAngle",
                                          "actExtendOrTrimLines",
                                          "-",
                                          "actLayer_ActivateLayerOfSelectedShape",
                                          "actLayer_MoveToAnotherLayer",
                                          "actLayer_MoveSelectedShapesToTheLayerBelow",
                                          "actLayer_DuplicateSelectedShapesOnBelowLayer"};
const char* const kControlPointMenu[] = {"actBezierCp_makeOpponentFlat",
                                         "actBezierCp_makeOpponentSameLength",
                                         "actBezierCp_makeOpponentSymmetric"};
const char* const kLinePaletteMenu[] = {"actLinePaletteShowHide", "actLinePaletteSelectAll",
                                        "actLinePaletteUnselectLineType",
                                        "actLinePaletteUnselectOthers"};
const char* const kLayerListMenu[] = {"actLayer_AddNewLayer",
                                      "actLayer_DeleteLayer",
                                      "actLayer_ChangeName",
                                      "-",
                                      "actLayer_MoveUp",
                                      "actLayer_MoveDown",
                                      "actLayer_MergeIntoBelow",
                                      "actLayer_FlattenAllLayers",
                                      "-",
                                      "actLayer_HideOtherLayers",
                                      "actLayer_ShowAllLayers",
                                      "actLayer_ToggleIndependentLayer"};

// The size the icons are drawn for (their SVG view box); a high-density screen gets as
// many more pixels as it has.
constexpr int kIconSize = 24;

// A caption as a tool tip shows it, as the button beside it does: without the "..." of a
// command that asks first, and with "&x" (the mnemonic letter) as "x" and "&&" as "&".
QString toolTipCaption(const QString& caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    if (out.endsWith(QStringLiteral("...")))
        out.chop(3);
    else if (out.endsWith(QChar(0x2026)))
        out.chop(1);
    return out;
}
} // namespace

QMenu* TfrmSorvik::makePopupMenu(const char* name, const char* const* items, size_t count) {
    auto* menu = new QMenu(this);
    menu->setObjectName(name);
    for (size_t i = 0; i < count; ++i) {
        std::string item = items[i];
        if (item == "-") {
            menu->addSeparator();
            continue;
        }
        if (!FEd->actions().has(item))
            continue; // a command of a later version
        menu->addAction(makeAction(item));
    }
    FMenus[name] = menu;
    return menu;
}

void TfrmSorvik::buildToolBars() {
    auto* main = addToolBar(QStringLiteral("Main"));
    main->setObjectName("tbMain");
    main->setMovable(false);
    // Captions beside the icons where the window is wide enough (fitMainToolBar).
    main->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    main->setIconSize(QSize(kIconSize, kIconSize));
    FMainToolBar = main;
    for (const char* item : kMainToolBar) {
        if (std::string(item) == "-")
            main->addSeparator();
        else if (FEd->actions().has(item))
            main->addAction(makeAction(item));
    }

    // The options of the current tool, on a row of their own under the main tool bar.
    addToolBarBreak();
    auto* options = new QToolBar(QStringLiteral("Tool options"), this);
    options->setObjectName("tbToolOptions");
    options->setMovable(false);
    FToolOptionTabs = new TToolOptionTabs(*FEd, options);
    FToolOptionTabs->OnAction = [this](const std::string& name) { runAction(name); };
    FToolOptionTabs->OnDocumentChanged = [this] { FEd->commandStatesChanged(); };
    options->addWidget(FToolOptionTabs);
    addToolBar(Qt::TopToolBarArea, options);
    FNBList = FToolOptionTabs->lengthBoxes();

    // The tool column: icons alone, the name and key in the tool tip.
    auto* tools = new QToolBar(QStringLiteral("Shapes"), this);
    tools->setObjectName("tbShapes");
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tools->setIconSize(QSize(kIconSize, kIconSize));
    addToolBar(Qt::LeftToolBarArea, tools);
    // Every command that chooses a tool, in the table's order, is a button here.
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (const TCommand* c : FEd->actions().commands()) {
        if (!c->Tool)
            continue;
        QAction* a = makeAction(c->Name);
        group->addAction(a);
        tools->addAction(a);
        FToolActions[*c->Tool] = a;
        connect(a, &QAction::triggered, this, [this] { FCanvas->setFocus(); });
    }
    updateToolTips();
    toolChanged();

    makePopupMenu("pmForSelectedItems", kSelectedItemsMenu, std::size(kSelectedItemsMenu));
    makePopupMenu("pmForBezierControlPoints", kControlPointMenu, std::size(kControlPointMenu));
    makePopupMenu("pmLinePalette", kLinePaletteMenu, std::size(kLinePaletteMenu));
    makePopupMenu("pmnLayerList", kLayerListMenu, std::size(kLayerListMenu));
}

void TfrmSorvik::updateToolTips() {
    auto tip = [](QAction* a, const QString& key) {
        const QString caption = toolTipCaption(a->text());
        a->setToolTip(key.isEmpty() ? caption : QStringLiteral("%1 (%2)").arg(caption, key));
    };
    // A tool is chosen by its letter typed on the canvas.
    for (const auto& [kind, a] : FToolActions) {
        const TCommand* c = FEd->actions().find(a->objectName().toStdString());
        tip(a, c && !c->HotKeys.empty() ? QString::fromStdString(c->HotKeys[0]) : QString());
    }
    if (FMainToolBar)
        for (QAction* a : FMainToolBar->actions())
            if (!a->isSeparator())
                tip(a, a->shortcut().toString(QKeySequence::NativeText));
    fitMainToolBar();
}

void TfrmSorvik::fitMainToolBar() {
    if (!FMainToolBar)
        return;
    // What the captions add to the buttons, as a tool button sizes itself: a space either
    // side of the text and 4 pixels between icon and text.
    int captions = 0;
    for (QAction* a : FMainToolBar->actions()) {
        auto* b = qobject_cast<QToolButton*>(FMainToolBar->widgetForAction(a));
        if (!b || a->isSeparator() || !a->isVisible())
            continue;
        const QFontMetrics fm = b->fontMetrics();
        captions += 4 + fm.size(Qt::TextShowMnemonic, b->text()).width() +
                    2 * fm.horizontalAdvance(QLatin1Char(' '));
    }
    const bool beside = FMainToolBar->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
    const int iconsAlone = FMainToolBar->sizeHint().width() - (beside ? captions : 0);
    // The bar has the window's width to itself (the tool options start the next row).
    const Qt::ToolButtonStyle style =
        iconsAlone + captions <= width() ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    if (style != FMainToolBar->toolButtonStyle())
        FMainToolBar->setToolButtonStyle(style);
}

void TfrmSorvik::refreshIcons() {
    const TIconColours colours = iconColours(palette());
    for (const auto& [name, a] : FActions)
        if (QString icon = commandIconFile(name); !icon.isEmpty())
            a->setIcon(colouredIcon(icon, colours));
}

void TfrmSorvik::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        refreshIcons();
    if (event->type() == QEvent::FontChange)
        fitMainToolBar();
    QMainWindow::changeEvent(event);
}

void TfrmSorvik::buildSideBar() {
    auto* dock = new QDockWidget(QStringLiteral("Line types and layers"), this);
    dock->setObjectName("pnlRight2");
    dock->setFeatures(QDockWidget::DockWidgetMovable);
    FSideDock = dock;
    auto* outer = new QWidget(dock);
    auto* outerBox = new QVBoxLayout(outer);
    outerBox->setContentsMargins(0, 0, 0, 0);
    FPinSidebar = new QCheckBox(QStringLiteral("Pin Sidebar"), outer);
    FPinSidebar->setObjectName("chkPinSideBar");
    FPinSidebar->setChecked(true);
    outerBox->addWidget(FPinSidebar);
    connect(FPinSidebar, &QCheckBox::toggled, this, [this](bool on) { setSidebarPinned(on); });
    auto* body = new QSplitter(Qt::Vertical, outer);
    outerBox->addWidget(body, 1);
    FPalettePanel = new TPalettePanel(*FEd, FMenus["pmLinePalette"], body);
    FPalettePanel->OnBackground = [this](bool black) {
        runAction(black ? kActBackgroundBlack : kActBackgroundWhite);
    };
    FPalettePanel->OnEditPalette = [this] {
        if (QAction* a = action("actEditPalette"))
            a->trigger();
    };
    FLayerPanel = new TLayerPanel(*FEd, FMenus["pmnLayerList"], body);
    FLayerPanel->OnAction = [this](const std::string& name) { runAction(name); };
    // The layer list changed: the layer commands' states follow from the table's rules.
    FLayerPanel->OnCommandStates = [this](const TLayerCommandStates&) {
        FEd->commandStatesChanged();
    };
    body->addWidget(FPalettePanel);
    body->addWidget(FLayerPanel);
    dock->setWidget(outer);
    addDockWidget(Qt::RightDockWidgetArea, dock);

    // The leather catalog, beside the drawing while the leather simulator is chosen. It is
    // a tab of the side bar's place: stacked under the side bar, the two would need more
    // height than an ordinary screen has, and the window would grow off the screen.
    FCatalogDock = new QDockWidget(QStringLiteral("Leather Simulator"), this);
    FCatalogDock->setObjectName("miLeatherSimulator");
    FCatalogDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
    FCatalogPanel = new TCatalogPanel(*FEd, FCatalogDock);
    FCatalogDock->setWidget(FCatalogPanel);
    addDockWidget(Qt::RightDockWidgetArea, FCatalogDock);
    tabifyDockWidget(dock, FCatalogDock);
    FCatalogDock->hide();

    // The call-out that stands in for an unpinned side bar: pointing at it brings the bar.
    FCallout = new QToolButton(centralWidget());
    FCallout->setObjectName("pnlCallout");
    FCallout->setText(QStringLiteral("◀"));
    FCallout->setToolTip(QStringLiteral("Line types and layers"));
    FCallout->setAttribute(Qt::WA_Hover);
    FCallout->installEventFilter(this);
    FCallout->hide();
}

void TfrmSorvik::setSidebarPinned(bool pinned) {
    options().FPinSideBar = pinned;
    if (FPinSidebar && FPinSidebar->isChecked() != pinned)
        FPinSidebar->setChecked(pinned);
    showUnpinnedSidebar(pinned);
}

void TfrmSorvik::showUnpinnedSidebar(bool show) {
    if (!FSideDock || !FCallout)
        return;
    FCallout->setVisible(!show);
    if (!show) {
        FSideDock->hide();
        FCallout->move(centralWidget()->width() - FCallout->sizeHint().width() - 4, 30);
        FCallout->raise();
        return;
    }
    if (FSideDock->isVisible())
        return;
    FSideDock->show();
    if (!options().FPinSideBar) {
        // Fade in, as a hint that it will go away again.
        auto* fade = new QGraphicsOpacityEffect(FSideDock);
        FSideDock->setGraphicsEffect(fade);
        auto* anim = new QPropertyAnimation(fade, "opacity", FSideDock);
        anim->setDuration(200);
        anim->setStartValue(0.0);
        anim->setEndValue(1.0);
        connect(anim, &QPropertyAnimation::finished, FSideDock,
                [this] { FSideDock->setGraphicsEffect(nullptr); });
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

namespace {
// Widgets that take typed text: the canvas's letter keys must not be stolen from them.
bool takesText(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return combo && combo->isEditable();
}
} // namespace

bool TfrmSorvik::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FCallout && event->type() == QEvent::Enter)
        showUnpinnedSidebar(true);
    // A key pressed on a side-bar swatch, a radio button or a list of this window is the
    // canvas's key: keys typed in a text or number box stay there.
    if (event->type() == QEvent::KeyPress && FCanvas && watched != FCanvas) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == this && !takesText(w) &&
            FCanvas->handleKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmSorvik::applyResizeRule() {
    if (!FSideDock || !FIronDock || !FIronDock->isVisible() || !FSideDock->isVisible())
        return;
    splitDockWidget(FIronDock, FSideDock, height() <= 1080 ? Qt::Horizontal : Qt::Vertical);
}

void TfrmSorvik::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    fitMainToolBar();
    applyResizeRule();
    if (FCallout && FCallout->isVisible())
        FCallout->move(centralWidget()->width() - FCallout->sizeHint().width() - 4, 30);
}

void TfrmSorvik::buildStatusFields() {
    for (const char* name :
         {"lblID", "lblRange", "lblLength", "lblTotalLength", "lblNumOfStitches"}) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        statusBar()->addPermanentWidget(label);
        FStatusFields[name] = label;
    }
}

// --- session callbacks ---

void TfrmSorvik::toolChanged() {
    TCanvasInput& in = FEd->input();
    auto it = FToolActions.find(in.currentTool());
    if (it != FToolActions.end())
        it->second->setChecked(true);
    if (FToolOptionTabs) {
        FToolOptionTabs->showTab(in.optionTab());
        FToolOptionTabs->refresh();
    }
    if (FCatalogDock) {
        const bool leather = in.currentTool() == TToolKind::LeatherSimulator;
        FCatalogDock->setVisible(leather);
        if (leather)
            FCatalogDock->raise(); // the tab in front
    }
    // The irons are in view while pricking.
    if (FIronDock) {
        FIronDock->setVisible(in.rightTabVisible());
        applyResizeRule();
    }
    statusChanged();
}

void TfrmSorvik::statusChanged() {
    const TStatusTexts& st = FEd->input().status().texts();
    auto set = [this](const char* name, const std::string& text) {
        if (QLabel* l = FStatusFields[name])
            l->setText(QString::fromStdString(text));
    };
    set("lblID", st.lblID);
    set("lblRange", st.Range.empty() ? st.lblRange : st.Range);
    set("lblLength", st.lblLength);
    set("lblTotalLength", st.lblTotalLength);
    set("lblNumOfStitches", st.lblNumOfStitches);
    FEd->input().status().rangeMessageShown();
}

void TfrmSorvik::popupMenu(const std::string& menuName, TPointF at) {
    auto it = FMenus.find(menuName);
    if (it == FMenus.end() || !FCanvas)
        return;
    FEd->commandStatesChanged();
    it->second->popup(FCanvas->mapToGlobal(QPoint(int(at.X), int(at.Y))));
}

void TfrmSorvik::refreshLayerPanel() {
    if (FLayerPanel)
        FLayerPanel->refresh();
}

void TfrmSorvik::repaintPalettePanels() {
    if (FPalettePanel)
        FPalettePanel->repaintSwatches();
}

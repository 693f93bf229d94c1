// The main window's life: start-up in its fixed order, the caption, the close question
// and the writes at shutdown. Menus and commands are in Menus.cpp and MainMenus.cpp.
#include "app/frmSorvik.h"
#include "app/frmPDFViewer.h"
#include "editor/TracingCommands.h"

#include "app/QtTextLayout.h"
#include <QInputDialog>
#include <QLineEdit>
#include <QPdfDocument>

#include "app/DataFolder.h"

#include "app/BusyOverlay.h"
#include "app/CanvasWidget.h"
#include "app/CatalogPanel.h"
#include "app/IronTree.h"
#include "app/Menus.h"
#include "app/QtPrompts.h"
#include "app/Rulers.h"
#include "app/ToolOptionTabs.h"
#include "app/UpdateCheck.h"
#include "app/dlgBoxJoint.h"
#include "app/dlgDiceCup.h"
#include "app/dlgJigsaw.h"
#include "app/dlgLetterStamps.h"
#include "app/dlgMoveOrCopy.h"
#include "app/dlgPrickingIronToolbox.h"
#include "app/dlgShapeSize.h"
#include "app/dlgStretchCompensation.h"
#include "app/dlgWatchWizard.h"
#include "app/frmRepository.h"
#include "editor/AutoSave.h"
#include "editor/BoxStitchCommands.h"
#include "editor/CatalogCommands.h"
#include "editor/GeneratorCommands.h"
#include "editor/OffsetCommands.h"
#include "editor/RepositoryCommands.h"
#include "editor/StitchCommands.h"
#include "editor/TextCommands.h"
#include "editor/TransformCommands.h"
#include "files/PrickingIronsFile.h"
#include "infra/FileIO.h"
#include "infra/Version.h"
#include "stitching/IronToolbox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QShowEvent>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QtGlobal>

#include <algorithm>
#include <exception>

namespace {
std::string str(const QString& s) {
    return s.toStdString();
}

} // namespace

TfrmSorvik::TfrmSorvik(const TSorvikStartup& startup, QWidget* parent)
    : QMainWindow(parent), FPlatformLanguage(startup.PlatformLanguage) {
    setObjectName("frmSorvik");
    menuBar()->setObjectName("mnuMain");

    // The session first: it brings the translations, the 40 line types, the built-in
    // irons and an empty document with its first undo snapshot.
    TSV_Prompts* prompts = startup.Prompts;
    if (!prompts) {
        FOwnPrompts = std::make_unique<TQtPrompts>(
            this, [this](const QString& text) { statusBar()->showMessage(text, 5000); });
        prompts = FOwnPrompts.get();
    }
    FEd = std::make_unique<TSV_Editor>(*prompts);

    // The data folders before anything is read from them.
    FAppDataPath = startup.DataFolder.isEmpty() ? defaultDataFolder() : startup.DataFolder;
    if (FOwnPrompts)
        FOwnPrompts->FDataFolder = FAppDataPath;
    ensureDataFolders();
    updateWindowTitle(QString());

    // The widgets exist before the session may call back into them (loading a project
    // resets the view and repaints).
    FCanvas = new TCanvasWidget(*FEd, FEd->FViewState, FEd->FPaintOptions, this);
    // Keys pressed on other widgets of the window reach the canvas (see eventFilter).
    qApp->installEventFilter(this);
    FCanvas->OnViewChanged = [this] {
        updateCoordinateInfo();
        // The rulers follow every mouse move; the canvas repaints only when it must.
        FRulerX->update();
        FRulerY->update();
        // An unpinned side bar goes away again when the mouse is back on the canvas.
        if (!options().FPinSideBar && FSideDock && FSideDock->isVisible())
            showUnpinnedSidebar(false);
    };
    // The canvas with its two rulers: a corner square, the horizontal ruler above, the
    // vertical one to the left.
    auto* centre = new QWidget(this);
    centre->setObjectName("pnlCanvas");
    auto* grid = new QGridLayout(centre);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    FRulerX = new TRulerWidget(*FEd, true, centre);
    FRulerY = new TRulerWidget(*FEd, false, centre);
    auto* corner = new QWidget(centre);
    corner->setFixedSize(TRulerWidget::kThickness, TRulerWidget::kThickness);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(FRulerX, 0, 1);
    grid->addWidget(FRulerY, 1, 0);
    grid->addWidget(FCanvas, 1, 1);
    setCentralWidget(centre);
    FStatusLabel = new QLabel(this);
    FStatusLabel->setObjectName("lblStatus");
    statusBar()->setObjectName("StatusBar1");
    statusBar()->addWidget(FStatusLabel, 1);
    registerWindowCommands();
    buildMenus();
    buildToolBars();
    buildSideBar();
    buildStatusFields();
    installDialogs();
    FEd->setView(this);
    resize(1200, 800);

    FEd->FViewState.resetView();
    FEd->FPallet.setBackgroundMode(FEd->FPaintOptions.BlackBackground);

    // The user's irons replace the built-in set; without a file the built-in set stays.
    loadPrickingIrons();
    readOptions();
    if (FIronGroupsRead > 0 && !options().FNewPrickingIronsAdded)
        FEd->FPrickingIronGroups.createSystemPrickingIrons(true, FEd->FLangID);
    // An unreadable file has not had the newer irons yet; once repaired, it gets them.
    if (!FIronsFile || FIronsFile->state() != sv::TUserPrickingIronsFile::TState::Unreadable)
        options().FNewPrickingIronsAdded = true;
    std::optional<TIronChoice> choice = selectDefaultPrickingIron(FEd->FPrickingIronGroups);
    if (choice)
        FEd->selectPrickingIron(choice->Iron, choice->NumOfBlades);
    buildIronTree(choice ? &*choice : nullptr);

    applyLanguage(chooseStartupLanguage(FEd->FMultiLang, options().FLangID, platformLanguage()));
    options().FDefaultFont =
        chooseDefaultFont(options().FDefaultFont, FEd->FLangID, FWindowValues.FFontFamilies);
    loadTextSettings();
    // The template repository: the built-in templates unpacked, then the user's loaded.
    FEd->templates().open(FEd->FDataFolder);
    // The leather catalog, shown in its panel.
    FEd->catalog().open(FEd->FDataFolder);
    if (FCatalogPanel)
        FCatalogPanel->refresh();

    // Work a previous run left unsaved comes back unless this window was asked to open a
    // file or is an additional window (which must not take another window's file).
    FCommandLineHandled = handleCommandLine(startup.Arguments);
    const bool recovered = !FCommandLineHandled && FEd->autoSave().recoverAtStartup();
    if (!FCommandLineHandled && !recovered) {
        // The demo would replace the recovered work, so it waits for the next start.
        if (startup.AllowDemoProject && options().FLoadDemoProjectAtStartup)
            openDemoProject(false);
        FEd->PathList.setChanged(false);
    }
    showDemoAtStartupBox(false);
    refreshLayerPanel();
    FEd->commandStatesChanged();
    updateCoordinateInfo();

    FUpdateCheckAllowed = startup.AllowUpdateCheck;
    applyUpdateCheckOption();

    FTimerAutoSave = new QTimer(this);
    FTimerAutoSave->setObjectName("TimerAutoSave");
    FTimerAutoSave->setInterval(1000);
    connect(FTimerAutoSave, &QTimer::timeout, this, [this] { autoSaveTick(); });
    FTimerAutoSave->start();
}

void TfrmSorvik::autoSaveTick() {
    // A long operation lets the window paint while it runs; the document may be half
    // way through a change then, so no copy is written until it has finished.
    if (FOwnPrompts && FOwnPrompts->isBusy())
        return;
    if (FEd->autoSave().tick(FEd->now()))
        FTimerAutoSave->start(); // a full second again after the write
}

TfrmSorvik::~TfrmSorvik() {
    shutdown();
    // The repository window shows the session's repository; it goes before the session.
    delete FRepositoryWindow;
    FRepositoryWindow = nullptr;
    // The canvas refers to the session; it goes first so no late event reaches a session
    // that is already gone.
    FEd->setView(nullptr);
    delete centralWidget(); // the canvas and the rulers
    FCanvas = nullptr;
    FRulerX = FRulerY = nullptr;
    // The side panels and the irons refer to the session too.
    for (QDockWidget* dock : findChildren<QDockWidget*>())
        delete dock;
    FCatalogPanel = nullptr;
    FCatalogDock = nullptr;
    FPalettePanel = nullptr;
    FLayerPanel = nullptr;
    FIronTree = nullptr;
    // The option boxes write into the session, so they go before it too.
    FNBList.clear();
    delete findChild<QToolBar*>("tbToolOptions");
    FToolOptionTabs = nullptr;
}

QWidget* TfrmSorvik::canvas() const {
    return FCanvas;
}

void TfrmSorvik::ensureDataFolders() {
    FRepositoryPath = FAppDataPath + "/repository";
    FCatalogPath = FAppDataPath + "/catalogs";
    bool ok = true;
    for (const QString& dir : {FAppDataPath, FRepositoryPath, FCatalogPath})
        ok = QDir().mkpath(dir) && ok;
    if (!ok) {
        // Without a data folder the run still works; it just keeps nothing between runs.
        FEd->prompts().showError(
            "", str("Cannot create the data folder " + QDir::toNativeSeparators(FAppDataPath)));
        FEd->FDataFolder.clear();
        return;
    }
    FEd->FDataFolder = str(FAppDataPath);
    // A save killed half way (options, irons, the demo, a recovery copy) leaves its
    // temporary file behind; the folders this program writes to are cleared of them.
    // Only names of the program's own form go, and only files no running save holds, so
    // a second window saving right now loses nothing.
    for (const QString& dir : {FAppDataPath, FRepositoryPath, FCatalogPath, FAppDataPath + "/demo"})
        sv::removeStaleSaveFiles(str(dir));
}

void TfrmSorvik::loadPrickingIrons() {
    if (FEd->FDataFolder.empty())
        return;
    FIronsFile = std::make_unique<sv::TUserPrickingIronsFile>(
        str(FAppDataPath + "/" + sv::kPrickingIronsFileName));
    TPrickingIronGroups read;
    const sv::TUserPrickingIronsFile::TState state = FIronsFile->load(read);
    if (state == sv::TUserPrickingIronsFile::TState::Unreadable) {
        // A damaged file must not stop the program, nor cost the user the irons in it: the
        // built-in irons serve this run, and the file is not written at exit.
        FEd->prompts().showError(
            "", FIronsFile->error() +
                    "\nThe built-in pricking irons are used for now. The file is left as it "
                    "is and will not be written when the program ends, so changes to the "
                    "irons made in this session are not kept.");
        return;
    }
    if (state != sv::TUserPrickingIronsFile::TState::Read)
        return;
    if (read.isEmpty())
        return;
    FIronGroupsRead = read.count();
    // Removed groups live on inside the container, so the iron the stitch tool holds
    // stays valid until the default is chosen again below.
    auto& groups = FEd->FPrickingIronGroups;
    while (!groups.isEmpty())
        groups.remove(0);
    groups.appendFrom(std::move(read));
}

void TfrmSorvik::readOptions() {
    if (!FEd->FDataFolder.empty()) {
        std::string path = str(FAppDataPath + "/" + kOptionsFileName);
        FOptionsRead = readOptionsFile(path, options(), FEd->FPallet, &FWindowValues);
    } else {
        options().SetUnitMode(options().FUnitMode);
    }
    if (FWindowValues.FFontListNeedsRebuild) {
        FWindowValues.FFontFamilies = systemFontFamilies();
        FWindowValues.FFontListNeedsRebuild = false;
    }
    FEd->FPallet.refreshCurrentValues();
    // The one display switch the painter keeps for itself: scripts and the command line
    // paint without the snap highlight, the window with it when the options ask for it.
    FEd->FPaintOptions.HighlightSnapTargets = options().FHighlightSnapTargets;
    showOptions();
    if (FToolOptionTabs)
        FToolOptionTabs->refresh();
}

// After the options were read or changed in the dialog: the stitch tool takes the default
// pitch mode again and the window's own controls show the options. Everything else reads
// the session's options where it needs them.
void TfrmSorvik::showOptions() {
    FEd->stitches().applyDefaultPitchMode();
    showLengthUnit();
    if (FPinSidebar)
        setSidebarPinned(options().FPinSideBar);
}

void TfrmSorvik::buildIronTree(const TIronChoice* current) {
    // The irons the user owns, beside the canvas: a click chooses the iron and blade count
    // every stitching command uses.
    auto* dock = new QDockWidget(QStringLiteral("Pricking irons"), this);
    dock->setObjectName("dockPrickingIrons");
    dock->setFeatures(QDockWidget::DockWidgetMovable);
    FIronTree = new TIronTree(dock);
    FIronTree->OnIronChosen = [this](const TPrickingIron* iron, int numOfBlades) {
        FEd->selectPrickingIron(iron, numOfBlades);
        repaintCanvas();
    };
    FIronTree->fill(FEd->FPrickingIronGroups, current);
    dock->setWidget(FIronTree);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    FIronDock = dock;
    // In view only while the stitch tool wants it.
    dock->setVisible(FEd->input().rightTabVisible());
}

void TfrmSorvik::installDialogs() {
    TTransformCommands& tr = FEd->transforms();
    tr.FMoveOrCopyDialog = [this](TTransformCommands::TMoveOrCopyValues& values) {
        TfrmMoveOrCopy dlg(this);
        translateDialog(dlg, FEd->FMultiLang, FEd->FLangID);
        return dlg.run(values, FEd->FOptions.lengthUnitMm());
    };
    tr.FShapeSizeDialog = [this](TTransformCommands::TShapeSizeValues& values) {
        TfrmChangeShapeSize dlg(this);
        translateDialog(dlg, FEd->FMultiLang, FEd->FLangID, "actEditShapeSize");
        return dlg.run(values, FEd->FOptions.lengthUnitMm());
    };
    FEd->boxStitch().FCompensationDialog = [this](TStretchCompensation& model) {
        if (!FLengthAdjustDialog)
            FLengthAdjustDialog = new TfrmLengthAdjustDialog(this);
        translateDialog(*FLengthAdjustDialog, FEd->FMultiLang, FEd->FLangID);
        return FLengthAdjustDialog->run(model);
    };
    // The generators' dialogs are made for each use: the session keeps their inputs.
    TGeneratorCommands& gen = FEd->generators();
    gen.FBoxJointDialog = [this](TBoxJointInput& input) {
        TfrmBoxJoint dlg(this);
        dlg.translate(FEd->FMultiLang, FEd->FLangID);
        dlg.setLengthFormat(FEd->FOptions.FLengthFormatSettings);
        return dlg.run(input, FEd->FOptions.lengthUnitMm());
    };
    gen.FJigsawDialog = [this](TJigsawInput& input) {
        TfrmJigsaw dlg(this);
        translateDialog(dlg, FEd->FMultiLang, FEd->FLangID);
        return dlg.run(input, FEd->FOptions.lengthUnitMm());
    };
    gen.FWatchBandDialog = [this](TWatchBandInput& input) {
        TfrmWatchWizard dlg(this);
        translateDialog(dlg, FEd->FMultiLang, FEd->FLangID);
        dlg.setLengthFormat(FEd->FOptions.FLengthFormatSettings);
        return dlg.run(input, FEd->FOptions.lengthUnitMm());
    };
    gen.FLetterStampDialog = [this] {
        TfrmLetterStampSimulator dlg(FEd->FDataFolder, FEd->prompts(), this);
        dlg.translate(FEd->FMultiLang, FEd->FLangID);
        return dlg.run();
    };
    gen.FDiceCupDialog = [this](TDiceCupInput& input) {
        TfrmDiceCup dlg(this);
        translateDialog(dlg, FEd->FMultiLang, FEd->FLangID);
        return dlg.run(input, FEd->FOptions.lengthUnitMm());
    };
}

bool TfrmSorvik::openIronToolbox() {
    TPrickingIronToolbox toolbox(FEd->FPrickingIronGroups, &FEd->FMultiLang, FEd->FLangID,
                                 FEd->FOptions.lengthUnitMm());
    TSV_Prompts& pr = FEd->prompts();
    TToolboxPrompts prompts;
    prompts.ShowError = [&pr](const std::string& key, const std::string& text) {
        pr.showError(key, text);
    };
    prompts.Ask = [&pr](const std::string& key, const std::string& text, bool withCancel) {
        switch (pr.ask(key, text, withCancel)) {
        case TPromptAnswer::Yes:
            return TToolboxAnswer::Yes;
        case TPromptAnswer::No:
            return TToolboxAnswer::No;
        case TPromptAnswer::Cancel:
            break;
        }
        return TToolboxAnswer::Cancel;
    };
    TfrmChangeStitchingHoleType dlg(toolbox, prompts, this);
    translateDialog(dlg, FEd->FMultiLang, FEd->FLangID, "lblPTB_Title");
    dlg.exec();

    const TIronToolboxResult result = toolbox.result();
    FEd->applyIronToolboxResult(result);
    if (result.GroupsUpdated) {
        // The tree shows the groups as they are now, with the stitch tool's iron still
        // chosen when its group survived.
        TStitchCommands& st = FEd->stitches();
        std::optional<TIronChoice> current;
        auto& groups = FEd->FPrickingIronGroups;
        for (size_t i = 0; i < groups.count(); ++i)
            if (groups[i].FPrickingIron.get() == st.FSelectedPrickingIron)
                current = TIronChoice{&groups[i], st.FSelectedPrickingIron, st.FSelectedNumOfBlades,
                                      st.FSelectedPrickingIron->FPitch};
        FIronTree->fill(groups, current ? &*current : nullptr);
    }
    repaintCanvas();
    FEd->commandStatesChanged();
    return true;
}

void TfrmSorvik::showLengthUnit(bool switched) {
    for (TOptionNumberBox* box : FNBList)
        box->setUnit(options().FLengthFormatSettings, switched);
    FEd->commandStatesChanged(); // the unit items show the unit
}

std::string TfrmSorvik::platformLanguage() const {
    QString name = FPlatformLanguage.isEmpty() ? QLocale::system().name() : FPlatformLanguage;
    name = name.toLower().replace('_', '-');
    // The program's own codes for the two languages the table names by region.
    if (name.startsWith("zh"))
        return "zh-cn";
    // Brazilian Portuguese is the table's Portuguese, closer to a Portuguese reader than
    // English.
    if (name == "pt" || name.startsWith("pt-"))
        return "pb";
    if (name == "hy" || name.startsWith("hy-"))
        return "am";
    return str(name.section('-', 0, 0));
}

// A project file to open, or "--instance-id" for a window another window started: that
// one neither opens a file nor recovers autosaved work.
bool TfrmSorvik::handleCommandLine(const QStringList& args) {
    if (args.isEmpty())
        return false;
    bool result = false;
    for (const QString& arg : args) {
        if (arg.compare("--instance-id", Qt::CaseInsensitive) == 0)
            result = true;
        else if (!result)
            result = FEd->loadProject(str(arg));
    }
    return result;
}

QString TfrmSorvik::extractDemoProject() {
    // The demo ships inside the program and is unpacked into the data folder, where the
    // user may open, change and save it like any project.
    if (FAppDataPath.isEmpty())
        return {};
    QString name = FEd->FLangID == "ja" ? "demo_2.0.8_ja.svk" : "demo_2.0.8_en.svk";
    QDir folder(FAppDataPath + "/demo");
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        return {};
    QString target = folder.filePath(name);
    bool stale = options().FLastVersion != QString(sv::kProductVersion).toStdString();
    if (QFile::exists(target) && !stale)
        return target;
    QFile source(":/demo/" + name);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    try {
        QByteArray bytes = source.readAll();
        sv::writeFileAtomically(str(target),
                                std::string_view(bytes.constData(), size_t(bytes.size())));
    } catch (const std::exception&) {
        return QFile::exists(target) ? target : QString();
    }
    return target;
}

bool TfrmSorvik::openDemoProject(bool askFirst) {
    if (askFirst && !FEd->askSaveChanges())
        return false;
    QString file = extractDemoProject();
    if (file.isEmpty()) {
        FEd->prompts().showError("", "Demo project file not found.");
        return false;
    }
    FEd->setAllLineTypesVisible(true);
    if (!FEd->loadProject(str(file)))
        return false;
    // Beside the demo, the box that stops it from opening at every start.
    showDemoAtStartupBox(true);
    return true;
}

void TfrmSorvik::showDemoAtStartupBox(bool show) {
    if (!FDemoAtStartup) {
        FDemoAtStartup = new QCheckBox(this);
        FDemoAtStartup->setObjectName("chkOpenDemoAtStartup");
        FDemoAtStartup->setText(QString::fromStdString(
            FEd->text("chkOpenDemoAtStartup", "Open demo project at startup")));
        statusBar()->addWidget(FDemoAtStartup);
        connect(FDemoAtStartup, &QCheckBox::toggled, this,
                [this](bool on) { options().FLoadDemoProjectAtStartup = on; });
    }
    FDemoAtStartup->setChecked(options().FLoadDemoProjectAtStartup);
    FDemoAtStartup->setVisible(show || options().FLoadDemoProjectAtStartup);
}

void TfrmSorvik::setUnitMode(TUnitMode mode, bool changed) {
    const bool switched = changed || options().FUnitMode != mode;
    options().SetUnitMode(mode);
    showLengthUnit(switched);
    if (switched)
        applyDimensionPrecision();
    retranslate();
    updateCoordinateInfo();
    repaintCanvas();
}

void TfrmSorvik::applyDimensionPrecision() {
    FEd->texts().FDimension.Precision = options().FUnitMode == TUnitMode::umIN ? 4 : 2;
    if (FToolOptionTabs)
        FToolOptionTabs->refresh();
}

void TfrmSorvik::loadTextSettings() {
    TTextCommands& tx = FEd->texts();
    tx.FLayout = &FTextLayout;
    setUpPictureReader();
    // The default family when the list has it, else what stands in for it here.
    tx.FSettings.Family = fontListChoice(options().FDefaultFont, FWindowValues.FFontFamilies);
    tx.FSettings.FontSize = float(FWindowValues.FTextFontSize);
    TDimensionSettings& d = tx.FDimension;
    d.PalletIndex = FWindowValues.FDimensionLineType;
    d.GapMm = float(FWindowValues.FDimensionGap);
    d.FontSize = float(FWindowValues.FDimensionFontSize);
    d.Precision = FWindowValues.FDimensionPrecision;
    if (FToolOptionTabs)
        FToolOptionTabs->setFontFamilies(FWindowValues.FFontFamilies);
}

void TfrmSorvik::storeTextSettings() {
    const TTextCommands& tx = FEd->texts();
    if (!tx.FSettings.Family.empty())
        options().FDefaultFont = tx.FSettings.Family;
    // The file keeps text sizes up to 100 mm; a larger one would be read back as damaged
    // and lost, so the largest the file keeps is written instead.
    FWindowValues.FTextFontSize = std::clamp(double(tx.FSettings.FontSize), 1.0, 100.0);
    const TDimensionSettings& d = tx.FDimension;
    FWindowValues.FDimensionLineType = d.PalletIndex;
    FWindowValues.FDimensionGap = double(d.GapMm);
    FWindowValues.FDimensionFontSize = double(d.FontSize);
    FWindowValues.FDimensionPrecision = d.Precision;
}

void TfrmSorvik::textEditingChanged() {
    if (FToolOptionTabs)
        FToolOptionTabs->refreshText();
}

void TfrmSorvik::updateWindowTitle(const QString& fileName) {
    QString product = QString("%1 ver%2").arg(sv::kProductName, sv::kProductVersion);
    if (fileName.isEmpty())
        setWindowTitle(product);
    else
        setWindowTitle(QFileInfo(fileName).fileName() + " - " + product);
}

void TfrmSorvik::updateWindowTitle(const std::string& fileName) {
    updateWindowTitle(QString::fromStdString(fileName));
}

void TfrmSorvik::repaintCanvas() {
    if (FCanvas)
        FCanvas->update();
    if (FRulerX) {
        FRulerX->update();
        FRulerY->update();
    }
    // The session tells no one when a command or the mouse wheel changes a tool option;
    // whatever changed it asks for a repaint.
    if (FToolOptionTabs)
        FToolOptionTabs->refresh();
}

void TfrmSorvik::resetView() {
    if (!FCanvas)
        return;
    FCanvas->syncCanvasSize();
    FEd->FViewState.viewAll(FEd->PathList, FEd->tracing().shownImages());
    updateCoordinateInfo();
    FCanvas->update();
}

void TfrmSorvik::updateCoordinateInfo() {
    if (!FStatusLabel)
        return;
    FStatusLabel->setText(QString::fromStdString(FEd->FViewState.coordinateText(
        FEd->FViewState.FLastMousePos, FEd->FRequireSnapshotRotate, FEd->FRequireSnapshotScale)));
}

void TfrmSorvik::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A project opened from the command line was framed before the canvas had its real
    // size; frame it again now that it has.
    if (!FShownOnce && FEd->PathList.count() > 0)
        resetView();
    if (!FShownOnce)
        applyDimensionPrecision();
    FShownOnce = true;
}

void TfrmSorvik::applyUpdateCheckOption() {
    const bool wanted = FUpdateCheckAllowed && options().FCheckForUpdates;
    if (!wanted) {
        if (FUpdateChecker)
            FUpdateChecker->stop();
        return;
    }
    if (!FUpdateChecker) {
        FUpdateChecker = new TUpdateChecker(this);
        FUpdateChecker->OnNewerVersion = [this](const sv::TVersionParts& v) { offerNewVersion(v); };
        FUpdateChecker->OnVersionsText = [this](const QByteArray& text) {
            updateCatalogs(text.toStdString());
        };
    }
    FUpdateChecker->setUrl(QUrl(QString::fromStdString(options().FVersionsURL)));
    FUpdateChecker->start();
}

void TfrmSorvik::updateCatalogs(const std::string& versionsText) {
    if (!FEd->catalog().isOpen() || !FUpdateChecker)
        return;
    for (const TCatalogUpdate& u : FEd->catalog().dict().catalogUpdatesToFetch(versionsText)) {
        const QUrl url(QString::fromStdString(u.Url));
        if (!isAllowedDownloadAddress(url))
            continue;
        FEd->prompts().setStatusText(u.statusText());
        fetchText(FUpdateChecker->network(), url, kMaxCatalogDownloadBytes,
                  TUpdateChecker::kTimeoutMs, [this](const TFetchResult& r) {
                      if (!r.Ok) {
                          FEd->prompts().setStatusText(r.Error.toStdString());
                          return;
                      }
                      const TImportResult imported =
                          FEd->catalog().importCatalogText(r.Body.toStdString());
                      if (imported.imported()) {
                          ++FCatalogsImported;
                          FEd->prompts().setStatusText("Imported shop catalog count: " +
                                                       std::to_string(FCatalogsImported));
                          if (FCatalogPanel)
                              FCatalogPanel->refresh();
                      }
                  });
    }
}

void TfrmSorvik::offerNewVersion(const sv::TVersionParts& version) {
    const std::string text = FEd->text("NEW_VERSION_IS_AVAILABLE1", "A newer version of Sorvik v") +
                             version.text() +
                             FEd->text("NEW_VERSION_IS_AVAILABLE2",
                                       " is available. Do you want to open the download page?");
    if (FEd->prompts().ask("NEW_VERSION_IS_AVAILABLE1", text, false) == TPromptAnswer::Yes)
        runAction("actVisitWebsite");
}

void TfrmSorvik::openNewWindow() {
    TLaunchHUD::Show(
        this, QString::fromStdString(FEd->text("OpeningNewWindow", "Opening a new window\u2026")));
    setCursor(Qt::BusyCursor);
    // The veil stays half a second, long enough to be seen, while the new window starts.
    QTimer::singleShot(0, this, [this] {
        const QString id = QTime::currentTime().toString(QStringLiteral("hhmmsszzz"));
        const QStringList args{QStringLiteral("--instance-id"), id};
        const QString program = QCoreApplication::applicationFilePath();
        const bool started =
            FLaunchProgram ? FLaunchProgram(program, args) : QProcess::startDetached(program, args);
        QTimer::singleShot(500, this, [this, started, program] {
            TLaunchHUD::Hide();
            unsetCursor();
            if (!started)
                FEd->prompts().showError("", "Cannot start " + program.toStdString());
        });
    });
}

bool TfrmSorvik::showRepositoryWindow() {
    if (!FRepositoryWindow)
        FRepositoryWindow = new TfrmRepository(*FEd, this);
    FRepositoryWindow->clearMoveStatus();
    FRepositoryWindow->translate();
    FRepositoryWindow->show();
    FRepositoryWindow->raise();
    FRepositoryWindow->activateWindow();
    return true;
}

void TfrmSorvik::hideRepositoryWindow() {
    if (FRepositoryWindow)
        FRepositoryWindow->hide();
}

void TfrmSorvik::catalogChanged() {
    // After the change's own caller has finished with the panel's rows.
    QTimer::singleShot(0, this, [this] {
        if (FCatalogPanel)
            FCatalogPanel->refresh();
    });
}

void TfrmSorvik::repositoryChanged() {
    if (FRepositoryWindow)
        FRepositoryWindow->setRepositoryTree();
}

void TfrmSorvik::closeEvent(QCloseEvent* event) {
    if (FEd->askSaveChanges())
        event->accept();
    else
        event->ignore();
}

void TfrmSorvik::shutdown() {
    if (FShutdownDone)
        return;
    FShutdownDone = true;
    if (FTimerAutoSave)
        FTimerAutoSave->stop();
    hide();
    if (FEd->FDataFolder.empty())
        return;
    options().FLangID = FEd->FLangID;
    storeTextSettings();
    FWindowValues.FSelectedFont = options().FDefaultFont;
    // Each write on its own: a failed options file must not cost the user's irons.
    try {
        writeOptionsFile(str(FAppDataPath + "/" + kOptionsFileName), options(), FEd->FPallet,
                         &FWindowValues);
    } catch (const std::exception& e) {
        qWarning("Options file not written: %s", e.what());
    }
    if (FEd->catalog().isOpen() && !FEd->catalog().save())
        qWarning("Leather catalog not completely written");
    try {
        TTemplateRepository& repo = FEd->templates().repository();
        if (FEd->templates().isOpen()) {
            repo.saveRepositoryIndex();
            repo.saveRepositoryTree();
        }
    } catch (const std::exception& e) {
        qWarning("Template repository index or tree not written: %s", e.what());
    }
    try {
        if (FIronsFile && !FIronsFile->saveAtExit(FEd->FPrickingIronGroups))
            qWarning("Pricking irons file left as it was: %s", FIronsFile->path().c_str());
    } catch (const std::exception& e) {
        qWarning("Pricking irons file not written: %s", e.what());
    }
}

void TfrmSorvik::setUpPictureReader() {
    FPictureReader.FChoosePages = [this](QPdfDocument& doc,
                                         const std::string&) -> std::optional<std::vector<int>> {
        TfrmPDFViewer dlg(doc, this);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.checkedPages();
    };
    FPictureReader.FAskPassword = [this]() -> std::optional<std::string> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("Enter Password"),
                                                   QStringLiteral("Password: "),
                                                   QLineEdit::Password, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return text.toStdString();
    };
    FEd->tracing().FReader = &FPictureReader;
}

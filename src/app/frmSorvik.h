#pragma once

#include "app/QtPictureReader.h"
#include "app/QtTextLayout.h"
#include "editor/CanvasInput.h"
#include "editor/Painting.h"
#include "editor/SV_Editor.h"
#include "editor/View.h"
#include "files/OptionsFile.h"
#include "infra/MultiLang.h"
#include "infra/VersionCheck.h"

#include "output/PrintLayout.h"

#include <QMainWindow>
#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QPrinter;
class QActionGroup;
class QLabel;
class QMenu;
class QTimer;
class TCanvasWidget;
class TfrmRepository;
class TUpdateChecker;
class TCatalogPanel;
class QDockWidget;
class TOptionNumberBox;
class TToolOptionTabs;
class TQtPrompts;
class TfrmLengthAdjustDialog;
namespace sv {
class TUserPrickingIronsFile;
}

// What a run starts from. The program fills it from the real environment; tests give a
// private data folder and scripted prompts so nothing of the user's own data is touched.
struct TSorvikStartup {
    QString DataFolder;             // empty: "sorvik" in the user's application-data folder
    QStringList Arguments;          // the command line without the program's own name
    TSV_Prompts* Prompts = nullptr; // nullptr: Qt dialogs; otherwise must outlive the window
    QString PlatformLanguage;       // empty: the system locale's language
    // Tests of the empty start turn this off; the options decide otherwise.
    bool AllowDemoProject = true;
    // Tests turn the daily look at the web site off; the options decide otherwise.
    bool AllowUpdateCheck = true;
};

// The main window: the Qt shell around the editing session. It owns the session (which
// owns the options and the view) and the widgets, runs the start-up sequence and the shutdown
// writes, and forwards every command to the session by its action name.
class TfrmSorvik : public QMainWindow, public TSV_EditorView {
    Q_OBJECT
public:
    explicit TfrmSorvik(const TSorvikStartup& startup = {}, QWidget* parent = nullptr);
    ~TfrmSorvik() override;

    // Caption "Sorvik ver3.0.2", or "bag.svk - Sorvik ver3.0.2" for a project file
    // (the name without its folder).
    void updateWindowTitle(const QString& fileName);
    void updateWindowTitle(const char* fileName) { updateWindowTitle(QString::fromUtf8(fileName)); }

    // --- TSV_EditorView ---
    void repaintCanvas() override;
    void updateWindowTitle(const std::string& fileName) override;
    void updateCommandStates() override;
    void resetView() override;
    void refreshLayerPanel() override;
    void repaintPalettePanels() override;
    void toolChanged() override;
    void statusChanged() override;
    void popupMenu(const std::string& menuName, TPointF at) override;
    bool editExportOptions(TExportOptions& options, TExportFormat format) override;
    void textEditingChanged() override;

    QWidget* canvas() const;
    TSV_Editor& editor() { return *FEd; }
    TSV_Options& options() { return FEd->FOptions; }
    TViewState& viewState() { return FEd->FViewState; }
    const TPaintOptions& paintOptions() const { return FEd->FPaintOptions; }
    const QString& dataFolder() const { return FAppDataPath; }
    const QString& repositoryFolder() const { return FRepositoryPath; }
    const QString& catalogFolder() const { return FCatalogPath; }
    // The Qt action of a command, by its action name; nullptr when the window has none.
    QAction* action(const std::string& name) const;
    // True when the command line opened a file or named this window a second instance.
    bool commandLineHandled() const { return FCommandLineHandled; }
    const TOptionsReadResult& optionsReadResult() const { return FOptionsRead; }
    // Groups read from the irons file at start (0: the built-in set is in use).
    size_t ironGroupsRead() const { return FIronGroupsRead; }
    // The option tabs of the tools, in the tool bar under the main one.
    TToolOptionTabs* toolOptionTabs() const { return FToolOptionTabs; }

    // Switches the interface language; unknown codes are ignored.
    void applyLanguage(const std::string& langId);
    // The status-bar coordinate read-out for the remembered mouse position.
    void updateCoordinateInfo();
    // Writes the options file and the pricking irons file. Runs once, at destruction at the
    // latest; later calls do nothing.
    void shutdown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A new palette (a light or dark desktop theme) re-colours the icons; a new font fits
    // the main tool bar again.
    void changeEvent(QEvent* event) override;

private:
    // start-up
    void ensureDataFolders();
    void loadPrickingIrons();
    void readOptions();
    // The window's own controls show the options (after reading and after the dialog).
    void showOptions();
    std::string platformLanguage() const;
    bool handleCommandLine(const QStringList& args);
    // Every second: lets the session save automatically when the user paused.
    void autoSaveTick();
    void buildIronTree(const struct TIronChoice* current);
    // The session's commands ask through the window's dialogs instead of input boxes.
    void installDialogs();
    // The length boxes and the unit menu items show the options' unit.
    // The length boxes in the unit of the options; `switched`: the user changed the unit.
    void showLengthUnit(bool switched = false);
    // Unpacks the demo project for the current language into the data folder (again when
    // the program's version changed) and returns its path; empty when that failed.
    QString extractDemoProject();

public:
    // The pricking-iron toolbox, modal; afterwards the holes follow what it changed and
    // the tree is rebuilt when the groups changed.
    bool openIronToolbox() override;
    // The template repository window ("Open Repository", key Y), not modal, on top.
    bool showRepositoryWindow() override;
    void hideRepositoryWindow() override;
    void repositoryChanged() override;
    // The catalog changed (an import, an edit): the panel shows it again.
    void catalogChanged() override;
    TfrmRepository* repositoryWindow() const { return FRepositoryWindow; }
    // "Open New Window": the program once more, as a window of its own that opens no file
    // and recovers nothing ("--instance-id" and a time stamp).
    void openNewWindow();
    // How a new window is started; tests replace it to see the command line.
    std::function<bool(const QString& program, const QStringList& arguments)> FLaunchProgram;
    // The update check runs while the option is on (and the start allowed it).
    void applyUpdateCheckOption();
    TUpdateChecker* updateChecker() const { return FUpdateChecker; }
    // A newer version exists: the user is asked whether to open the download page.
    void offerNewVersion(const sv::TVersionParts& version);
    // The published shop catalogs the versions file names and this catalog lacks (or has
    // older) are downloaded and imported, each on its own, without holding up the window.
    void updateCatalogs(const std::string& versionsText);
    static constexpr qint64 kMaxCatalogDownloadBytes = qint64(64) << 20;
    TCatalogPanel* catalogPanel() const { return FCatalogPanel; }
    // The line-type editor, modal, on the session's palette; OK or "Default" change the
    // palette (and the values new shapes take), Cancel nothing.
    void editPalette();
    // "Open demo project": asks to save first when `askFirst`.
    bool openDemoProject(bool askFirst);
    // "Edit Available Font List": the list the Text tab's font box offers, modal.
    void editFontList();
    // The Text and Dimension tabs' values, kept in the options file between runs.
    const TOptionsWindowValues& windowValues() const { return FWindowValues; }
    // Print (Ctrl+P) and Export As PDF: the preview, then the print dialog or a PDF file.
    void printDrawing(bool toPdf);
    // The print pages the canvas shows with F7, from the document's print lists.
    void showPrintAreas();
    // The named widgets' texts in the language (buttons, boxes, docks, labels the table
    // names), English where the table has no text.
    void retranslateWidgets();
    // The "Open demo project at startup" box in the status bar: shown beside the demo, or
    // while the option is on.
    void showDemoAtStartupBox(bool show);

private:
    // widgets
    void buildMenus();
    void buildToolBars();
    void buildSideBar();
    void buildStatusFields();
    QMenu* makePopupMenu(const char* name, const char* const* items, size_t count);
    // Up to 1080 pixels high the side bar stands in a column of its own beside the irons;
    // taller windows stack the two.
    void applyResizeRule();
    void setSidebarPinned(bool pinned);
    void showUnpinnedSidebar(bool show);
    QAction* makeAction(const std::string& name);
    // The icons of the commands that have one, in the colours of the window's palette.
    void refreshIcons();
    // The tool tips of the tool buttons and the main tool bar: the caption in the current
    // language and the key that does the same.
    void updateToolTips();
    // The main tool bar shows the captions beside its icons while the window is wide enough
    // for all of them, and the icons alone otherwise, so that no command drops into the
    // bar's overflow menu.
    void fitMainToolBar();
    void rebuildLanguageMenu();
    void retranslate();
    void runAction(const std::string& name);
    void registerWindowCommands();
    void setBackground(bool black);
    void setUnitMode(TUnitMode mode, bool changed = false);
    // The dimension labels' decimal places that suit the unit: 4 for inches, 2 for mm.
    void applyDimensionPrecision();
    // The text and dimension tools' values from the options file, and back before writing.
    void loadTextSettings();
    void setUpPictureReader();
    void storeTextSettings();
    void importTranslationFile();

    std::unique_ptr<TQtPrompts> FOwnPrompts;
    // The session lays texts out with Qt's fonts; it lives longer than the session.
    TQtTextLayout FTextLayout;
    // Pictures and PDF pages for the tracing images, with the page choice and password.
    TQtPictureReader FPictureReader;
    std::unique_ptr<TSV_Editor> FEd;
    TOptionsWindowValues FWindowValues;
    TOptionsReadResult FOptionsRead;
    TUnitLabelMemory FUnitLabels;

    QString FAppDataPath, FRepositoryPath, FCatalogPath;
    QString FPlatformLanguage;
    TCanvasWidget* FCanvas = nullptr;
    TfrmRepository* FRepositoryWindow = nullptr;
    TUpdateChecker* FUpdateChecker = nullptr;
    TCatalogPanel* FCatalogPanel = nullptr;
    QDockWidget* FCatalogDock = nullptr;
    int FCatalogsImported = 0;
    bool FUpdateCheckAllowed = true;
    QCheckBox* FDemoAtStartup = nullptr; // "Open demo project at startup"
    // The printer and the print choices kept from one print to the next (paper, margins,
    // the look of the lines).
    std::unique_ptr<QPrinter> FPrinter;
    TPrintSettings FPrintSettings;
    class TRulerWidget* FRulerX = nullptr;
    class TRulerWidget* FRulerY = nullptr;
    class TIronTree* FIronTree = nullptr;
    class QDockWidget* FIronDock = nullptr;
    class QDockWidget* FSideDock = nullptr;
    class QCheckBox* FPinSidebar = nullptr;
    class QToolButton* FCallout = nullptr; // shown instead of an unpinned side bar
    class TPalettePanel* FPalettePanel = nullptr;
    class TLayerPanel* FLayerPanel = nullptr;
    std::map<TToolKind, QAction*> FToolActions;
    class QToolBar* FMainToolBar = nullptr;
    TToolOptionTabs* FToolOptionTabs = nullptr;
    // The length boxes of the window, converted together when the unit changes.
    std::vector<TOptionNumberBox*> FNBList;
    std::map<std::string, QLabel*> FStatusFields;
    // One for the whole run, made on first use, so its choice and values carry over.
    TfrmLengthAdjustDialog* FLengthAdjustDialog = nullptr;
    QLabel* FStatusLabel = nullptr;
    QTimer* FTimerAutoSave = nullptr;
    QMenu* FLanguageMenu = nullptr;
    QActionGroup* FLanguageGroup = nullptr;
    std::map<std::string, QAction*> FActions;       // by action name
    std::map<std::string, QString> FEnglishCaption; // actions and menus, by object name
    std::map<std::string, QMenu*> FMenus;           // by object name
    bool FCommandLineHandled = false;
    size_t FIronGroupsRead = 0;
    // The user's irons file: read at start, written at exit unless it could not be read.
    std::unique_ptr<sv::TUserPrickingIronsFile> FIronsFile;
    bool FShutdownDone = false;
    bool FShownOnce = false;
};

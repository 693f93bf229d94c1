#pragma once

#include "document/Crossings.h"
#include "document/LinePalette.h"
#include "document/ShapeList.h"
#include "document/UndoHistory.h"
#include "editor/CommandTable.h"
#include "editor/Edit.h"
#include "editor/PaintOptions.h"
#include "editor/Prompts.h"
#include "editor/View.h"
#include "files/OptionsFile.h"
#include "files/ProjectFile.h"
#include "infra/MultiLang.h"
#include "output/ExportOptions.h"
#include "stitching/PrickingIron.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TOffsetCommands;
class TTransformCommands;
class TClipboardCommands;
class TStitchCommands;
class TTextCommands;
class TMandalaCommands;
class TRepositoryCommands;
class TTracingCommands;
class TCatalogCommands;
class TGeneratorCommands;
class TStitchOrderCommands;
class TBoxStitchCommands;
class TCanvasInput;
class TAutoSave;
struct TIronToolboxResult;

// What the editing session tells its shell. The window repaints and refreshes its
// panels; tests and sorvik-cli ignore it. Every method has an empty default.
class TSV_EditorView {
public:
    virtual ~TSV_EditorView() = default;
    virtual void repaintCanvas() {}
    virtual void refreshLayerPanel() {}
    virtual void repaintPalettePanels() {}
    virtual void updateWindowTitle(const std::string& /*fileName*/) {}
    virtual void updateCommandStates() {}
    // Show the whole drawing (after new and load).
    virtual void resetView() {}
    // The memo box: the shell keeps it in step with the document's memo.
    virtual void setMemoText(const std::string& /*text*/) {}
    virtual std::string memoText(const std::string& current) { return current; }
    // A context menu asked for by a right click: "pmForSelectedItems" or
    // "pmForBezierControlPoints", at canvas pixel `at`.
    virtual void popupMenu(const std::string& /*menuName*/, TPointF /*at*/) {}
    // The tool changed (the window presses the tool's button and shows its option tab).
    virtual void toolChanged() {}
    // The status bar's shape fields changed.
    virtual void statusChanged() {}
    // The text under edit, the text box or the Text tab's values changed (TTextCommands).
    virtual void textEditingChanged() {}

    // --- dialogs the shell shows for a command ---
    // The export options before an export; false when cancelled. Without a shell the
    // session's current options are used as they are.
    virtual bool editExportOptions(TExportOptions& /*options*/, TExportFormat /*format*/) {
        return true;
    }
    // The pricking-iron toolbox; false when the shell has none.
    virtual bool openIronToolbox() { return false; }
    // The template repository window: shown (false when the shell has none), hidden
    // before a command that asks its own questions, and told when the repository changed.
    virtual bool showRepositoryWindow() { return false; }
    virtual void hideRepositoryWindow() {}
    virtual void repositoryChanged() {}
    // The leather catalog changed (shops, brands, leathers, the shop shown): the panel
    // refills.
    virtual void catalogChanged() {}
};

// The editing session without widgets: it owns the document, its meeting points, the
// undo history, the line types, the pricking irons, the translations, the selection and
// the current file, and offers every command under its own name. The window (app/) and
// sorvik-cli drive it; tests script it through TScriptedPrompts.
//
// Every command that changes the document does so through one TEdit (editor/Edit.h):
// it names each shape before changing it, adds and removes shapes through the edit, and
// commits, which takes exactly one undo snapshot. A command that fails reports through
// the prompts and lets its edit go uncommitted, which puts the document back as it was.
class TSV_Editor {
public:
    explicit TSV_Editor(TSV_Prompts& prompts);
    ~TSV_Editor();
    TSV_Editor(const TSV_Editor&) = delete;
    TSV_Editor& operator=(const TSV_Editor&) = delete;

    void setView(TSV_EditorView* view) { FView = view ? view : &FNoView; }
    TSV_EditorView& view() { return *FView; }
    TSV_Prompts& prompts() { return FPrompts; }

    // --- state ---
    // The user's options: the one copy for the whole run. The commands, the view and the
    // automatic save read their settings here; the window shows and edits this object
    // and reads and writes the options file with it.
    TSV_Options FOptions;
    // The translations come first: the document names its first layer with them.
    TMultiLang FMultiLang;
    std::string FLangID = "en";
    TShapeList PathList;
    TDocumentCrossings FCrossings;
    TUndoHistory FHistory;
    TLinePalette FPallet;
    TPrickingIronGroups FPrickingIronGroups;
    std::string FFilename;
    // The per-user data folder (clipboard file, options); empty: none, nothing is kept.
    std::string FDataFolder;

    int FActiveLayer = 0;
    int FOldActiveLayer = 0;
    bool FIgnoreLayer = false;
    bool FIsLayerMoveMode = false;
    bool FLayerHighlightOff = false;
    // Mouse position in mm, set by the shell (or a script) before commands that use it.
    TPointF FMousePos;
    int FRequireSnapshotRotate = 0;
    int FRequireSnapshotScale = 0;
    // The view of the canvas and the painter's switches. The window paints with them; the
    // mouse code maps pixels through the view, as sorvik-cli scripts do.
    TViewState FViewState;
    TPaintOptions FPaintOptions;
    // Pivot of rotation and scaling; cleared by deselectAll.
    TPointF FRotationCenter;
    bool FIsRotationCenterSpecified = false;

    // --- clock ---
    // Where the document's change, save and edit times come from: the system clock
    // unless a test sets its own, so the automatic save can be tested without waiting.
    std::function<TShapeList::TTime()> FClock;
    TShapeList::TTime now() const { return FClock ? FClock() : TShapeList::TClock::now(); }
    // Marks the document changed, stamping its change time from the clock, or unchanged.
    void setChanged(bool flag) { PathList.setChanged(flag, now()); }

    // --- texts ---
    // The text of a translation key in the current language, `english` when missing.
    std::string text(const std::string& key, const std::string& english) const;
    void showError(const std::string& key, const std::string& english);
    void showInformation(const std::string& key, const std::string& english);

    // --- the edit protocol ---
    // The steps a TEdit is made of. Commands never call them: they open a TEdit. Code
    // that builds a document from scratch (a test's fixture, a loader) may, and then
    // takes its own undo snapshot.
    void beginChange(TSV_Path& shape);
    void endChange(TSV_Path& shape);
    // Appends the shape on `layer` and computes its meeting points.
    TSV_Path& addShape(std::shared_ptr<TSV_Path> shape, int layer);
    // Mandala members while "Skip Intersection Calculation" is on get no meeting points.
    bool skipsCrossings(const TSV_Path& shape) const;
    // Removes the shape with its meeting points. The reference is invalid afterwards.
    void deleteShape(TSV_Path& shape);
    // Removes the shape with its meeting points and hands the record over, with the
    // position it stood at; nullptr when the document does not hold it.
    std::shared_ptr<TSV_Path> takeShape(TSV_Path& shape, size_t& index);
    // The edit in progress, if any (TEdit's bookkeeping).
    TEditJournal& editJournal() { return FEditJournal; }
    bool isEditOpen() const { return FEditJournal.isOpen(); }
    // Work that must happen once per edit, on the shapes it changed, added or removed,
    // before the edit's meeting points and snapshot are taken. A hook may change further
    // shapes through the edit it is given (shapes that follow the ones the user changed).
    using TEditHook = std::function<void(TEdit&, const std::vector<TSV_Path*>&)>;
    void addEditHook(TEditHook hook) { FEditHooks.push_back(std::move(hook)); }
    void editCommitting(TEdit& edit, const std::vector<TSV_Path*>& shapes);
    int nextId() { return PathList.nextId(); }
    // A new record with the current line type's values and a new id.
    std::shared_ptr<TSV_Path> newShape();

    // --- selection ---
    // The selected shapes in document order, one per mandala set.
    std::vector<TSV_Path*> selectedShapes(bool excludeDots = false, bool excludeHoles = false);
    // The selection as the command rules read it, worked out in one pass.
    TCommandContext commandContext();
    int FSelectionCount = 0;
    void deselectAll();
    void actSelectAllExecute();
    void actDeselectAllExecute() { deselectAll(); }
    // Selecting one member of a group selects them all.
    void selectShape(TSV_Path& shape, bool flag);

    // The selection or the document changed: the commands it enables are worked out once
    // and the shell told to show them.
    void commandStatesChanged();

    // --- undo ---
    // Records the document as it is, for fixtures that built a document by hand.
    // Commands commit a TEdit instead.
    void takeUndoSnapshot();
    // A new or loaded document: the history starts again with it, unchanged.
    void startHistory();
    // The edit that collects steps the user makes in quick succession, such as the
    // wheel's turning and scaling notches, so that they undo as one: opened by the first
    // TEdit of such a step (TEdit::TStep::Pending), committed (one undo step) by
    // flushWheelSnapshot, which runs when a key is released, before an undo, and when
    // the next new step begins.
    void openPendingEdit();
    void flushWheelSnapshot();
    // A new step begins: the pending edit is committed unless a gesture holds it open.
    void commitIdlePendingEdit();
    // Ctrl+wheel over the selection: thicker or thinner lines, one undo step per notch.
    // True when a shape changed.
    bool wheelThickness(int step);
    void undo();
    void redo();
    void actUndoExecute();
    void actRedoExecute();
    bool canUndo() const { return FHistory.canUndo(); }
    bool canRedo() const { return FHistory.canRedo(); }

    // --- files ---
    // False when the user cancelled (or saving failed): the caller stops.
    bool askSaveChanges();
    void actNewProjectExecute();
    void actLoadProjectExecute();
    // Replaces the document by the file's content. On any error the document and the
    // current file name stay as they were and the result is false; the reason is shown
    // unless `reportReadErrors` is false (the caller then explains the failure itself).
    bool loadProject(const std::string& fileName, bool reportReadErrors = true);
    // Save and Save As. Once the user's work is in a file of their choosing, this
    // session's recovery file is no longer needed and is removed.
    bool saveProject();
    bool saveProjectAs();
    // The writing half of Save: writes the document to FFilename (which must be set) and
    // marks it saved. False when the file could not be written; then nothing changed and
    // the reason was shown when `reportErrors`.
    bool writeCurrentFile(bool reportErrors);
    // The project as the last edit left it, for a save on another thread (see
    // TProjectSaveCopy); nothing while a gesture has the drawing between two edits.
    std::optional<TProjectSaveCopy> projectSaveCopy();
    // The automatic save and the recovery of work a previous run left behind.
    TAutoSave& autoSave() { return *FAutoSave; }
    void actSaveProjectExecute() { saveProject(); }
    void actSaveProjectAsExecute() { saveProjectAs(); }
    static constexpr const char* kProjectFilter = "Sorvik|*.svk";

    // --- export ---
    // The export dialog's model, filled from the options' export choices (FOptions.FExport).
    TExportOptions exportOptions() const;
    // The shell's export options dialog first (its choices are kept in the options), then
    // the file name and the file.
    void actExportAsSVGExecute();
    void actExportAsDXFExecute();
    // Asks for the file name and writes; false when cancelled or nothing was written.
    bool exportAs(TExportFormat format);
    // False, with "NothingToExport" shown, when these choices would write no shape.
    bool checkSomethingToExport(const TExportOptions& choices);

    // --- layers ---
    int activeLayerIndex() const;
    void setActiveLayer(int layerId);
    void actLayer_AddNewLayerExecute();
    void actLayer_DeleteLayerExecute();
    void actLayer_ChangeNameExecute();
    void actLayer_MoveUpExecute();
    void actLayer_MoveDownExecute();
    void actLayer_MergeIntoBelowExecute();
    void actLayer_FlattenAllLayersExecute();
    void actLayer_HideOtherLayersExecute();
    void actLayer_ShowAllLayersExecute();
    void actLayer_ToggleIndependentLayerExecute();
    void actLayer_IgnoreLayerExecute();
    void actLayer_HighlightShapesOnCurrentLayerExecute();
    void actLayer_MoveToAnotherLayerExecute();
    void actLayer_MoveSelectedShapesToTheLayerBelowExecute();
    void actLayer_DuplicateSelectedShapesOnBelowLayerExecute();
    void moveSelectedToLayer(int layerId);
    void duplicateSelectedToLayer(int layerId);
    // The layer chosen in the panel while the layer-move mode is on.
    void layerChosenInPanel(int layerId);
    // Layer selected in the panel (-1: none, the active layer is meant).
    int FSelectedLayerInPanel = -1;

    // --- groups and duplicates ---
    void actCreateGroupExecute();
    void actUngroupExecute();
    // Whether the selection (as selectedShapes gives it) can be grouped or ungrouped.
    static bool canCreateGroup(const std::vector<TSV_Path*>& selected);
    static bool canUngroup(const std::vector<TSV_Path*>& selected);
    void actDeleteDuplicatesExecute();
    // Removes the duplicates as one edit; returns how many shapes and sets were found.
    int deleteDuplicateShapes();
    void actDeleteSelectedShapesExecute();

    // --- templates (TemplateCommands.cpp) ---
    // The selected shapes (holes left out) joined into one compound outline on the active
    // layer, selected; the sources go unless `keepSources`. One undo step; false when
    // nothing could be joined.
    bool convertSelectionToTemplate(bool keepSources);
    // Every selected template split into single lines and curves with its look, on the
    // active layer, selected. One undo step; false without a template.
    bool separateSelectedTemplates();
    // The meeting points worked out from scratch, as one undo step.
    void recalcAllCrossingsCommand();

    // --- line types acting on shapes ---
    void applyLineTypeToSelection(int entry);
    void toggleLineTypeVisibility(int entry);
    void setAllLineTypesVisible(bool value);
    void actLinePaletteShowHideExecute();
    void actLinePaletteSelectAllExecute();
    void actLinePaletteUnselectLineTypeExecute();
    void actLinePaletteUnselectOthersExecute();
    // True while a tool that keeps its own line type (holes, offset, tracing) is active.
    bool FToolKeepsLineType = false;

    // --- the command table (menus, tool bars, shortcuts, hot keys, sorvik-cli) ---
    TCommandTable& actions() { return FActions; }
    // Every command's state as last worked out (commandStatesChanged).
    const std::map<std::string, TCommandState>& commandStates() const { return FCommandStates; }

    // --- command groups kept in their own files ---
    // Offsets, boundary, extend/trim, corner rounding, trimming and notches.
    TOffsetCommands& offsets() { return *FOffsets; }
    // Move, rotate, scale, flip, align, mirror, sizes, order.
    TTransformCommands& transforms() { return *FTransforms; }
    // Copy, cut and paste through the shared clipboard file.
    TClipboardCommands& clipboard() { return *FClipboard; }
    // The stitch tool: closed outlines, routes and presses of the pricking iron.
    TStitchCommands& stitches() { return *FStitches; }
    // Sewing order, manual linking and the stitch simulator.
    TStitchOrderCommands& stitchOrder() { return *FStitchOrder; }
    // Projecting holes onto another seam and stretching curved seams.
    TBoxStitchCommands& boxStitch() { return *FBoxStitch; }
    // The mouse and the keys on the canvas: tools, selection, snapping, dragging.
    TCanvasInput& input() { return *FInput; }
    // Texts typed onto the drawing and the dimension tool's settings.
    TTextCommands& texts() { return *FTexts; }
    // Mandala mode: sets of rotated copies that stay one thing.
    TMandalaCommands& mandala() { return *FMandala; }
    // The template repository: placing, registering and importing templates.
    TRepositoryCommands& templates() { return *FRepository; }
    // Tracing images: pictures and PDF pages under the drawing, the tracing tool.
    TTracingCommands& tracing() { return *FTracing; }
    // The tracing images as the project file stores them.
    std::vector<TBackdropRecord> backdropRecords() const;
    // The leather catalog: shops, brands and leathers, given to closed outlines.
    TCatalogCommands& catalog() { return *FCatalog; }
    // The pattern generators: box joint, jigsaw puzzle, watch band.
    TGeneratorCommands& generators() { return *FGenerators; }
    // The iron and blade count chosen in the tree of irons, for every stitching command.
    void selectPrickingIron(const TPrickingIron* iron, int numOfBlades);
    // "Reverse": the inversion flag new holes get.
    void setInvertedStitchMode(bool inverted);
    // After the pricking-iron toolbox closed: with OK the selected holes take the iron of
    // the group chosen there and its "Reverse Blade" state; when the groups changed,
    // every hole follows its own (possibly edited) iron. Each hole goes through the edit
    // protocol, the stitch tool takes its iron again (its pitch may have been edited), and
    // one undo snapshot is taken when a hole changed. Returns whether one did.
    bool applyIronToolboxResult(const TIronToolboxResult& result);

private:
    void registerActions();
    void resetAfterNewDocument();
    void stepped();
    // Undo (back) or redo: one step through the history, the same way both ways.
    void stepHistory(bool back);
    // Tells the crossings' index what an undo or redo did to the document's records.
    void documentRestored(const TRestoreReport& restored);
    void recalcAllCrossings();

    TSV_Prompts& FPrompts;
    TEditJournal FEditJournal;
    std::vector<TEditHook> FEditHooks;
    std::unique_ptr<TEdit> FPendingEdit;
    TSV_EditorView FNoView;
    TSV_EditorView* FView = &FNoView;
    TCommandTable FActions;
    std::map<std::string, TCommandState> FCommandStates;
    // The selected records in document order, members of sets included, with their
    // positions, as the command rules last saw them: kept while every selection flag is
    // as it was then, the records from the first that changed places on looked at again.
    struct TSelectionCache {
        bool Valid = false;
        TShapeList::TStamp Order = 0;
        uint64_t Selection = 0;
        size_t Count = 0;
        std::vector<std::pair<size_t, TSV_Path*>> Selected;
    };
    TSelectionCache FSelectionCache;
    std::unique_ptr<TOffsetCommands> FOffsets;
    std::unique_ptr<TTransformCommands> FTransforms;
    std::unique_ptr<TClipboardCommands> FClipboard;
    std::unique_ptr<TStitchCommands> FStitches;
    std::unique_ptr<TStitchOrderCommands> FStitchOrder;
    std::unique_ptr<TBoxStitchCommands> FBoxStitch;
    std::unique_ptr<TCanvasInput> FInput;
    std::unique_ptr<TTextCommands> FTexts;
    std::unique_ptr<TMandalaCommands> FMandala;
    std::unique_ptr<TRepositoryCommands> FRepository;
    std::unique_ptr<TTracingCommands> FTracing;
    std::unique_ptr<TCatalogCommands> FCatalog;
    std::unique_ptr<TGeneratorCommands> FGenerators;
    std::unique_ptr<TAutoSave> FAutoSave;
};

#pragma once

#include "editor/Gesture.h"
#include "editor/Painting.h"
#include "editor/SV_Editor.h"
#include "editor/SelectionModel.h"
#include "editor/StatusModel.h"
#include "editor/ToolKind.h"
#include "editor/View.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The mouse and the keyboard on the canvas: which tool is active, what a press, a move
// and a release do (draw, select, move the selection, drag an end or a control point,
// pan), the snapping that turns a mouse position into an exact point, the keys typed on
// the canvas and the texts of the status bar. The window feeds it Qt events translated
// into the plain events below; tests and sorvik-cli feed them directly. Every change to
// the document goes through the session's edit protocol.
//
// It is the hub; each part that fits in a head has its own class and file: TGesture
// (Gesture.h: press, undecided, move, edge drag, band, release, click or not),
// THitTester and TSnapper (HitTester.*, Snapper.*: what is under the mouse and the exact
// point it snaps to, over the document's spatial index), TSelectionModel
// (SelectionModel.*: click, band and connected selection, groups whole) and TStatusModel
// (StatusModel.*: the status bar's shape fields). The rest is split by subject:
// CanvasInput.cpp (the mouse protocol shared by all tools, tool switching, the canvas's
// commands), DrawingTools.cpp (one object per drawing tool and its live preview),
// ToolOptionCommands.cpp (what Enter in the option boxes does), Selection.cpp (the
// forwarding members and what the canvas draws of snapping), Dragging.cpp (moving the
// selection, dragging ends and handles, Bezier control points) and KeyHandler.cpp (keys
// typed on the canvas, hot keys from the command table).

enum class TMouseButton { Left, Right, Middle };

struct TMouseEvent {
    TPointF Pos; // canvas pixels
    TMouseButton Button = TMouseButton::Left;
    TModifiers Mods;
    bool DoubleClick = false; // the press of a double click
};

enum class TKey {
    None, // a typed character only
    Escape,
    Enter,
    Delete,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    Shift,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    BracketLeft,  // the "[" key with Ctrl (scaling)
    BracketRight, // the "]" key with Ctrl
};

struct TKeyEvent {
    TKey Key = TKey::None;
    char32_t Char = 0; // the typed character, 0 for none
    TModifiers Mods;
};

// --- tools ---

struct TToolInfo {
    TToolKind Kind;
    const char* Button;    // "sbSelect", ...
    char HotKey;           // the letter typed on the canvas
    const char* OptionTab; // "Home" or "tabTop_Line", ...
};
const std::vector<TToolInfo>& toolTable();
const TToolInfo& toolInfo(TToolKind kind);
std::optional<TToolKind> toolByButton(const std::string& button);

// The option boxes of the tool tabs, in millimetres, degrees and percent, with the
// defaults of a new window.
struct TToolOptions {
    enum class TLineAngleMode { None, Horizontal, Relative };
    enum class TArcMode { Radius, HalfMoon, ThreePoints };

    bool LineLengthOn = false; // chkLineLength
    double LineLength = 10;    // nbLineLength1
    TLineAngleMode LineAngleMode = TLineAngleMode::None;
    double LineAngle = 45; // nbLineAngle

    bool EllipseXlenOn = false; // chkEllipseXlen
    double EllipseXlen = 10;    // nbEllipseXlen1
    bool EllipseYlenOn = false;
    double EllipseYlen = 10;

    bool RectWidthOn = false; // chkRectWidth
    double RectWidth = 30;    // nbRectWidth1
    bool RectHeightOn = false;
    double RectHeight = 30;

    TArcMode ArcMode = TArcMode::ThreePoints;
    double ArcRadius = 20;         // nbRforArc1, step 0.5
    double ArcHalfMoonRatio = 100; // nbArc_HalfMoonRatio, percent, step 0.5

    double CenterLineLength = 40; // nbCenterLineLength1
    int NumDividingCenter = 2;    // nbNumDividingCenter
    bool DrawEdges = false;       // chkDrawEdges

    double MarkingDistance = 3; // nbMarkingDistance1
    double MarkLength = 3;      // nbMarkLen1
    bool DrawFirstPos = false;  // chkDrawFirstPos
    bool ContinuousDistanceMarking = false;
};

class TCanvasInput;
class THitTester;
class TSnapper;

// One drawing tool: it turns clicks (already snapped, in mm) into shapes and draws what
// the next click would make. The mouse protocol decides when a release is a click for
// the tool; the tool never sees presses, drags or other buttons.
class TTool {
public:
    explicit TTool(TCanvasInput& in) : In(in) {}
    virtual ~TTool() = default;
    // A left click at p. True when the click made or changed something, so it does not
    // also select; false lets the click fall through to selection.
    virtual bool click(TPointF p, const TModifiers& mods) = 0;
    // After a release that fell through to selection (corner rounding rounds then).
    virtual void afterSelection(const TModifiers& /*mods*/) {}
    // The live preview for the mouse at `mouse` (mm), drawn in canvas pixels.
    virtual void paintPreview(TPaintContext&, TPointF /*mouse*/) {}
    // The tool is left or Escape was pressed: forget the shape in progress.
    virtual void cancel() {}
    // The Alt+wheel step of the arc tool's boxes.
    virtual void wheelStep(int /*step*/) {}

protected:
    TCanvasInput& In;
};

// Makes the tool object of a kind, nullptr for the tools without clicks of their own
// (select, and the tools built elsewhere).
std::unique_ptr<TTool> makeTool(TToolKind kind, TCanvasInput& in);
// The dimension tool (editor/DimensionTool.cpp).
std::unique_ptr<TTool> makeDimensionTool(TCanvasInput& in);

// --- dragging records ---

struct TDraggedEnd {
    bool FDraggingStartPt = false;
    bool FDraggingEndPt = false;
    int FShapeId = -1; // the shape, by id (undo replaces records)
    // A handle rather than an end: an ellipse corner, a dot's or hole's centre.
    bool FIsHandle = false;
    TPointF FOriginal; // the point where the drag started, mm
};

struct TBezierEditingInfo {
    bool IsBezierEditing = false;
    int ShapeId = -1;
    bool IsCP1 = false;
};

class TCanvasInput : public TPaintHooks {
    friend class TSelectionModel;

public:
    explicit TCanvasInput(TSV_Editor& ed);
    ~TCanvasInput() override;
    TCanvasInput(const TCanvasInput&) = delete;
    TCanvasInput& operator=(const TCanvasInput&) = delete;

    TSV_Editor& editor() { return FEd; }
    TViewState& view() { return FEd.FViewState; }
    TPaintOptions& paintOptions() { return FEd.FPaintOptions; }
    // The click point of the tools: the sticky point when one is in reach, else the mouse
    // position rounded to 0.001 mm.
    TPointF clickPoint(TPointF mousePx) const;

    // ================= the mouse protocol and tool switching (CanvasInput.cpp)
    void mouseDown(const TMouseEvent& ev);
    void mouseMove(const TMouseEvent& ev);
    void mouseUp(const TMouseEvent& ev);
    // Choosing a new mandala centre ("Change Mandala center"): while the session's
    // CenterChangeMode is set, the centre follows the mouse, snapped as a click would be,
    // and the next left release keeps it there and ends the choice. Each returns true when
    // it took the event, which then does nothing else (no gesture, no click, no shape).
    bool mandalaCenterMove(TPointF mousePx, const TModifiers& mods);
    bool mandalaCenterRelease();

    void selectTool(TToolKind kind);
    TToolKind currentTool() const { return FTool; }
    TTool* tool() { return FTools[FTool].get(); }
    bool isTool(TToolKind k) const { return FTool == k; }

    // What the tools, the option tabs and the rulers read and write of the input.
    TToolOptions& toolOptions() { return FToolOptions; }
    // The points (mm) of the shape being drawn, and extra snap points (tangent points).
    std::vector<TPointF>& clickedPoints() { return Clicked_Points; }
    // The mouse where it last was, in mm, without snapping.
    TPointF unsnappedMouse() const { return realAt(FMousePosPx); }
    const std::vector<TPointF>& clickedPoints() const { return Clicked_Points; }
    std::vector<TPointF>& snapPoints() { return FSnapPoints; }
    // The trim tool makes notches ("Notching Mode").
    bool isNotchMode() const { return FIsNotchMode; }
    void setNotchMode(bool on) { FIsNotchMode = on; }
    // The option tab shown, and whether the right-hand tabs (irons) are.
    const std::string& optionTab() const { return FOptionTab; }
    bool rightTabVisible() const { return FRightTabVisible; }
    // The modifier keys as last seen.
    const TModifiers& modifiers() const { return FLastShiftState; }
    // The Bezier control point under the last press.
    const TBezierEditingInfo& bezierEdit() const { return FBezierEditInfo; }
    // Milliseconds since start, for the keys' repeat guard; tests replace the clock.
    void setClock(std::function<int64_t()> clock) { FClockMs = std::move(clock); }

    // The left button's gesture: press, undecided, drag, move or band, release.
    const TGesture& gesture() const { return FGesture; }

    // ================= drawing helpers shared by the tools (DrawingTools.cpp)
    // New shapes with the current line type on the active layer, selected, with meeting
    // points and status text, each one edit: one undo step, or part of the caller's step
    // when the caller holds an edit open (a rectangle's four lines).
    TSV_Path* createLine(TPointF a, TPointF b);
    TSV_Path* createDot(TPointF c);
    TSV_Path* createBezier(TPointF st, TPointF cp1, TPointF cp2, TPointF ep);
    TSV_Path* createEllipse(TPointF c, float width, float height);
    TSV_Path* createArc(TPointF c, float radius, TPointF st, TPointF ep, float sweepDeg);
    TSV_Path* addDrawnShape(std::shared_ptr<TSV_Path> shape);
    // Tangent points from p to every visible circle, added to FSnapPoints.
    void addTangentSnapPoints(TPointF p);

    // ================= Enter in the option boxes (ToolOptionCommands.cpp)
    // Every selected line takes the length of the line length box, keeping its start and
    // its direction. True when a line changed (then one undo snapshot).
    bool applyLineLengthToSelection();
    // Every selected circle or ellipse is remade about its centre from the checked size
    // boxes: width alone or height alone gives a circle of that size, both give width and
    // height, neither changes nothing. True when a shape changed (then one undo snapshot).
    bool applyEllipseSizeToSelection();

    // ================= selection, hit testing and snapping (Selection.cpp, HitTester.cpp,
    // Snapper.cpp)
    THitTester& hitTester() { return *FHitTester; }
    TSnapper& snapper() { return *FSnapper; }
    // Shapes under the point (mm), top-most first.
    std::vector<TSV_Path*> hitTest(TPointF p, bool wide, bool anyLayer, bool allowInside,
                                   bool nearestOnly);
    // The nearest snap point within `pixels` of p (mm).
    std::optional<TPointF> snapSearch(TPointF p, bool skipSelected, bool holesOnly, float pixels);
    std::vector<TPointF> snapCandidates(TPointF p);
    // The sticky point for the mouse at `mousePx` (Ctrl hides it); true when it changed.
    bool updateStickyPoint(TPointF mousePx, const TModifiers& mods);
    // A left click that made no shape: click selection.
    void clickSelect(TPointF mousePx, const TModifiers& mods);
    // The rubber band from a to b (pixels).
    void rangeSelect(TPointF aPx, TPointF bPx, const TModifiers& mods);
    void updateSelectionInfo();
    void expandGroups();
    void showShapeStatus(const TSV_Path& shape);
    // The selection changed: the session works the command states out again from the
    // command table and tells the window.
    void updateCommandStates();
    // The status fields that sum up the selection (total length, the shape's id), given
    // the selection as selectedShapes gives it.
    void updateSelectionTotals(const std::vector<TSV_Path*>& selected);
    // Selects every shape connected end to end with the selection; with nothing selected
    // the layer of the shape under the mouse becomes active.
    void selectConnected(TPointF mousePx);
    // Which shapes a click, a band or a double click selects, and the selection's bounds.
    const TSelectionModel& selection() const { return FSelection; }
    // The status bar's shape fields.
    TStatusModel& status() { return FStatus; }

    // ================= moving, dragging ends and control points (Dragging.cpp)
    // Called on a move with the left button held; true when a move of the selection, an
    // end drag or a handle drag started.
    bool tryStartEdgeDrag(TPointF mousePx, const TModifiers& mods);
    bool tryStartMove(TPointF mousePx, const TModifiers& mods);
    void moveSelectionTo(TPointF mousePx, const TModifiers& mods);
    // False when the mouse came back to the press point (the release is then a click).
    bool endMove(TPointF mousePx, const TModifiers& mods);
    void edgeDragTo(TPointF mousePx, const TModifiers& mods);
    void endEdgeDrag(TPointF mousePx, const TModifiers& mods);
    void cancelEdgeDrag();
    // The Bezier control point under the mouse (7 pixels), for editing.
    TBezierEditingInfo bezierControlPointAt(TPointF mousePx);
    void endBezierEdit(TPointF mousePx, const TModifiers& mods);
    // The three commands on the joined curve's control point, and the double click.
    void makeOpponentFlat();
    void makeOpponentSameLength();
    void makeOpponentSymmetric();
    // actSetAsRotationCenter / actSetAsSnapPoint: the point of the last right click.
    void setManualSnapPoint();

    // ================= keys typed on the canvas (KeyHandler.cpp)
    // True when the key was used.
    bool keyDown(const TKeyEvent& ev);
    void keyUp(const TKeyEvent& ev);
    // The swatch gesture of the digit keys and the palette panel: a left press on entry
    // `index` (0-based) with the modifiers.
    void paletteSwatchPressed(int index, const TModifiers& mods);
    // actClearAll: asks, then empties the document.
    void actClearAllExecute();
    // The repeat guard of commands that are both a shortcut and a key of the handler: false
    // when the same key ran its command less than 400 ms ago.
    bool passRepeatGuard(const std::string& keyName);

    // ================= TPaintHooks: what the canvas draws for the input
    void manualSnapPoints(TPaintContext& c) override;
    void stitchingPreview(TPaintContext& c) override;
    void toolPreviews(TPaintContext& c) override;
    void offsetPreview(TPaintContext& c) override;
    void snapTargets(TPaintContext& c) override;
    // The cross at a text placed but not yet typed.
    void textPlacement(TPaintContext& c) override;
    void mandalaGuides(TPaintContext& c) override;
    void notchPreview(TPaintContext& c) override;
    // The selection-side drawings of the preview step: control point under edit, the
    // tangent marks of a dragged circle.
    void paintDragging(TPaintContext& c);

    // Called by the session's deselectAll: drops the manual snap point and what belongs to
    // the gesture.
    void onDeselectAll();
    // Before the document is replaced under a gesture (undo, redo): a drag is abandoned
    // and pasted shapes stay where they were pasted.
    void abandonGestureEdits();
    // Undo or redo replaces the document: the tool forgets the shape it was collecting
    // points for and a running stitch placement ends, so nothing started before the step
    // is finished on shapes that may no longer be there.
    void historyStepped();

private:
    void leftClick(TPointF mousePx, const TModifiers& mods);
    void rightClick(TPointF mousePx, const TModifiers& mods);
    void doubleClick(TPointF mousePx, const TModifiers& mods);
    TPointF realAt(TPointF px) const { return FEd.FViewState.screenToReal(px); }
    // Pasted shapes follow the mouse until the next press puts them down (one undo step).
    void followWithPastedShapes(TPointF before, TPointF mouseMm);
    // Something drawn on the canvas moves with the mouse (a tool's preview, the measuring
    // scale, the snap highlight), so a mouse move must repaint it.
    bool previewFollowsMouse();
    void placePastedShapes();
    // Commits (keep) or lets go the edit the current drag or paste holds.
    void endGestureEdit(bool keep);
    // The edit of a drag or of pasted shapes following the mouse, from its start to the
    // release or the click that puts them down.
    std::unique_ptr<TEdit> FGestureEdit;
    bool FPasteFollowing = false;
    TPointF FPasteMouse; // mm, where the pasted shapes were last moved to
    // KeyHandler.cpp
    void registerCommands();
    // Runs the command the table gives this key; false when no command has it.
    bool runHotKey(const std::string& key);
    void registerDisplayActions();
    void escapeKey();
    void moveSelectionByKey(TArrowKey key, const TModifiers& mods);
    void opacityOrThreadStep(int delta);
    bool typedCharacter(char32_t ch, const TModifiers& mods);

    // State of the tools and the gesture that only the input's own parts read.
    TToolOptions FToolOptions;
    std::vector<TPointF> Clicked_Points; // mm, of the shape being drawn
    std::vector<TPointF> FSnapPoints;    // extra snap points (tangent points)
    bool FIsNotchMode = false;
    // The leather simulator hid the stitching holes' line type and shows it again on leaving.
    bool FHoleLineTypeHiddenByTool = false;
    std::string FOptionTab = "Home"; // the option tab shown
    bool FRightTabVisible = false;   // the right-hand dock (the irons)
    TPointF FMousePosPx;             // last known position, pixels
    TModifiers FLastShiftState;
    TBezierEditingInfo FBezierEditInfo; // the control point under the last press
    TBezierEditingInfo FRightClickControlPoint;
    std::function<int64_t()> FClockMs; // milliseconds since start; tests replace it
    bool FShapeCreated = false;
    TToolKind FLastUsedTool = TToolKind::Select;
    bool FAnyToolUsed = false;     // a tool other than select was chosen since the start
    bool FMandalaToolUsed = false; // the first choice of the mandala tool frames the centre
    bool FIsOffsetMode = false;
    bool FIsMentoriMode = false;
    bool FIsCenterLineMode = false;
    TPointF FCummulativeShiftDistance;
    TPointF FPrevRealMouse; // mm, unsnapped, of the last move step
    bool FIsSnapPointManuallySet = false;
    std::vector<TDraggedEnd> FDraggingEdges;
    TPointF FLastRightClickPos;         // mm, sticky point or mouse, of the last right click
    std::vector<TPointF> FTangentMarks; // while a circle is dragged along a line
    std::map<std::string, int64_t> FStopwatchDict;
    TSV_Editor& FEd;
    TGesture FGesture;
    TSelectionModel FSelection;
    TStatusModel FStatus;
    std::unique_ptr<THitTester> FHitTester;
    std::unique_ptr<TSnapper> FSnapper;
    TToolKind FTool = TToolKind::Select;
    std::map<TToolKind, std::unique_ptr<TTool>> FTools;
};

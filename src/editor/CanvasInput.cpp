// The mouse protocol shared by every tool, and switching tools.
#include "editor/CanvasInput.h"
#include "editor/Mandala.h"
#include "editor/TextCommands.h"
#include "editor/TracingCommands.h"

#include "editor/ClipboardCommands.h"
#include "editor/HitTester.h"
#include "editor/OffsetCommands.h"
#include "editor/Snapper.h"
#include "editor/StitchCommands.h"
#include "editor/StitchOrderCommands.h"
#include "editor/TransformCommands.h"
#include "infra/NumberText.h"

#include <chrono>
#include <cmath>

const std::vector<TToolInfo>& toolTable() {
    static const std::vector<TToolInfo> table = {
        {TToolKind::Select, "sbSelect", 'A', "Home"},
        {TToolKind::Dot, "sbDot", 'D', "Home"},
        {TToolKind::Line, "sbLine", 'L', "tabTop_Line"},
        {TToolKind::Bezier, "sbBezier", 'B', "Home"},
        {TToolKind::Circle, "sbCircle", 'E', "tabTop_Ellipse"},
        {TToolKind::Rect, "sbRect", 'R', "tabTop_Rect"},
        {TToolKind::Stitch, "sbStitch", 'P', "tabTop_Pricking"},
        {TToolKind::Mentori, "sbMentori", 'X', "tabTop_Mentori"},
        {TToolKind::Offset, "sbOffset", 'O', "tabTop_Offset"},
        {TToolKind::Backdrop, "sbBackdrop", 'W', "tabTop_Backdrop"},
        {TToolKind::CenterLine, "sbCenterLine", 'C', "tabTop_CenterLine"},
        {TToolKind::DistMarkLine, "sbDistMarkLine", 'M', "tabTop_DistMarking"},
        {TToolKind::Text, "sbText", 'T', "tabTop_Text"},
        {TToolKind::Arc, "sbArc", 'V', "tabTop_Arc"},
        {TToolKind::Trimming, "sbTrimming", '!', "tabTop_Trimming"},
        {TToolKind::DimensionLine, "sbDimensionLine", '#', "tabTop_Dimension"},
        {TToolKind::Mandala, "sbMandala", 'Q', "tabTop_Mandara"},
        {TToolKind::LeatherSimulator, "sbLeatherSimulator", 'U', "Home"},
    };
    return table;
}

const TToolInfo& toolInfo(TToolKind kind) {
    for (const TToolInfo& t : toolTable())
        if (t.Kind == kind)
            return t;
    return toolTable().front();
}

std::optional<TToolKind> toolByButton(const std::string& button) {
    for (const TToolInfo& t : toolTable())
        if (button == t.Button)
            return t.Kind;
    return std::nullopt;
}

TCanvasInput::TCanvasInput(TSV_Editor& ed)
    : FEd(ed), FSelection(*this), FStatus(ed), FHitTester(std::make_unique<THitTester>(*this)),
      FSnapper(std::make_unique<TSnapper>(*this)) {
    for (const TToolInfo& t : toolTable())
        FTools[t.Kind] = makeTool(t.Kind, *this);
    auto start = std::chrono::steady_clock::now();
    FClockMs = [start] {
        return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count());
    };
    // Offsets, trimming and notches pick shapes with the canvas's own hit test.
    ed.offsets().FHitTest = [this](TPointF p) { return hitTest(p, false, false, false, false); };
    // Pricking looks for lines on any visible layer within the canvas's reach.
    ed.stitches().FHitTest = [this](TPointF p) { return hitTest(p, false, true, false, false); };
    registerCommands();
}

TCanvasInput::~TCanvasInput() = default;

void TCanvasInput::registerCommands() {
    TCommandTable& a = FEd.actions();
    // The tool buttons, in the order of the tool bar; each tool's letter chooses it.
    struct TToolButton {
        TToolKind Kind;
        const char* Caption;
    };
    static const TToolButton buttons[] = {
        {TToolKind::Select, "Select"},
        {TToolKind::Dot, "Dot"},
        {TToolKind::Line, "Line"},
        {TToolKind::Bezier, "Bezier"},
        {TToolKind::Circle, "Ellipse"},
        {TToolKind::Rect, "Rectangle"},
        {TToolKind::Arc, "Arc"},
        {TToolKind::CenterLine, "Center Line"},
        {TToolKind::DistMarkLine, "Distance Mark"},
        {TToolKind::Stitch, "Stitching Holes"},
        {TToolKind::Offset, "Offset"},
        {TToolKind::Mentori, "Round Corners"},
        {TToolKind::Trimming, "Trim / Notch"},
        {TToolKind::Text, "Text"},
        {TToolKind::DimensionLine, "Dimension"},
        {TToolKind::Backdrop, "Tracing Image"},
        {TToolKind::LeatherSimulator, "Leather Simulator"},
    };
    // Tools that make no mandala sets are off while mandala mode is on.
    auto noSets = [](TToolKind k) {
        return k == TToolKind::Stitch || k == TToolKind::Mentori || k == TToolKind::CenterLine ||
               k == TToolKind::DistMarkLine || k == TToolKind::Text ||
               k == TToolKind::DimensionLine;
    };
    for (const TToolButton& b : buttons) {
        const TToolInfo& info = toolInfo(b.Kind);
        const TToolKind kind = b.Kind;
        const std::string letter(1, info.HotKey);
        TCommand& c = a.add(info.Button, b.Caption, [this, kind] { selectTool(kind); })
                          .tool(kind)
                          .hotKeys({letter.c_str()})
                          .checkedWhen([this, kind] { return FTool == kind; });
        if (noSets(kind))
            c.enabledWhen([this] { return !FEd.mandala().isOn(); });
    }
    // "Q": the mandala tool switches the mode on; with the mode on it switches it off.
    a.add("sbMandala", "Mandala",
          [this] {
              TMandalaCommands& m = FEd.mandala();
              m.FSettings.CenterChangeMode = false;
              if (m.isOn()) {
                  m.setMode(false);
                  selectTool(TToolKind::Select);
              } else {
                  selectTool(TToolKind::Mandala);
              }
              updateCommandStates();
          })
        .tool(TToolKind::Mandala)
        .hotKeys({"Q"})
        .checkedWhen([this] { return FTool == TToolKind::Mandala; });

    a.add("actBackToSelectMode", "Back To Select Mode", [this] {
         selectTool(TToolKind::Select);
     }).keys({"Ctrl+B"});
    a.add("actCenterLine", "Center line", [this] { selectTool(TToolKind::CenterLine); });
    a.add("actClearAll", "Clear all", [this] { actClearAllExecute(); }).hotKeys({"*"});
    a.add("actSetAsRotationCenter", "Set as rotation center", [this] { setManualSnapPoint(); });
    a.add("actSetAsSnapPoint", "Set as snap point", [this] { setManualSnapPoint(); });
    a.add("actBezierCp_makeOpponentFlat", "Make the opposite handle flat",
          [this] { makeOpponentFlat(); });
    a.add("actBezierCp_makeOpponentSameLength", "Make the opposite handle the same length",
          [this] { makeOpponentSameLength(); });
    a.add("actBezierCp_makeOpponentSymmetric", "Make the opposite handle symmetric",
          [this] { makeOpponentSymmetric(); });
    a.add("actLayer_ActivateLayerOfSelectedShape", "Activate the layer of this shape", [this] {
         // The shape under the mouse at the last right click, on whichever layer.
         std::vector<TSV_Path*> under = hitTest(FLastRightClickPos, false, true, false, true);
         if (!under.empty())
             FEd.setActiveLayer(under.front()->FLayerID);
     }).offeredWhen([this] {
        std::vector<TSV_Path*> under = hitTest(FEd.FMousePos, false, true, false, true);
        return !under.empty() && under.front()->FLayerID != FEd.FActiveLayer;
    });
    // The toolbox is the shell's dialog; it offers itself for selected holes and while the
    // stitch tool shows its options.
    a.add("actChangeStitchingHoleShape", "Open Pricking Iron Toolbox...",
          [this] {
              if (!FEd.view().openIronToolbox())
                  FEd.prompts().showError("", "The pricking iron toolbox needs the window.");
          })
        .keys({"Ctrl+H"})
        .enabledWhen([this](const TCommandContext& c) {
            return std::any_of(c.Selected.begin(), c.Selected.end(),
                               [](const TSV_Path* s) { return s->isType(TSV_Path::kHole); }) ||
                   (FRightTabVisible && FTool == TToolKind::Stitch);
        });
    registerDisplayActions();
}

TPointF TCanvasInput::clickPoint(TPointF mousePx) const {
    const TViewState& v = FEd.FViewState;
    if (v.FStickyExists)
        return v.FStickyPoint;
    return v.screenToReal(mousePx);
}

void TCanvasInput::onDeselectAll() {
    FIsSnapPointManuallySet = false;
}

// --- tools ---

void TCanvasInput::selectTool(TToolKind kind) {
    TPaintOptions& po = paintOptions();
    FIsNotchMode = false;
    paintOptions().DblClickLineTypeChangeDisabled = false;
    // The leather simulator shows the stitches as sewn instead of the stitching holes'
    // line type, which comes back when the tool is left. A line type the user hid
    // before stays as the user left it.
    constexpr int kHoleLineType = 36;
    const bool holesShown = FEd.FPallet[kHoleLineType].FIsVisible;
    if (kind == TToolKind::LeatherSimulator && FTool != TToolKind::LeatherSimulator) {
        FEd.stitchOrder().FShowStitchPattern = true;
        FHoleLineTypeHiddenByTool = holesShown;
        if (holesShown)
            FEd.toggleLineTypeVisibility(kHoleLineType);
    } else if (kind != TToolKind::LeatherSimulator && FTool == TToolKind::LeatherSimulator) {
        FEd.stitchOrder().FShowStitchPattern = false;
        if (FHoleLineTypeHiddenByTool && !holesShown)
            FEd.toggleLineTypeVisibility(kHoleLineType);
        FHoleLineTypeHiddenByTool = false;
    }
    FRightTabVisible = false;
    FIsCenterLineMode = false;
    // The tool being left forgets its shape in progress, and a text placed but never
    // typed is dropped.
    if (TTool* old = tool())
        old->cancel();
    FEd.texts().endTextEntry();
    po.ShowIntersections = !(kind == TToolKind::Select || kind == TToolKind::Backdrop ||
                             kind == TToolKind::Text || kind == TToolKind::LeatherSimulator);
    Clicked_Points.clear();
    FSnapPoints.clear();
    FOptionTab = "Home";
    FEd.stitches().cancelSequence();

    const TToolInfo& info = toolInfo(kind);
    switch (kind) {
    case TToolKind::Stitch:
        FEd.deselectAll();
        FOptionTab = info.OptionTab;
        FEd.stitches().FStitchingCount = 0;
        break;
    case TToolKind::Offset:
    case TToolKind::Trimming:
    case TToolKind::Text:
    case TToolKind::DistMarkLine:
    case TToolKind::Backdrop:
    case TToolKind::DimensionLine:
        FEd.deselectAll();
        FOptionTab = info.OptionTab;
        if (kind == TToolKind::DimensionLine)
            po.ShowDimensionShapes = true;
        break;
    case TToolKind::Line:
    case TToolKind::Rect:
    case TToolKind::Arc:
    case TToolKind::Circle:
        FOptionTab = info.OptionTab;
        break;
    case TToolKind::CenterLine:
        FEd.deselectAll();
        FOptionTab = info.OptionTab;
        FIsCenterLineMode = true;
        break;
    case TToolKind::Mentori:
        FEd.deselectAll();
        FOptionTab = info.OptionTab;
        break;
    case TToolKind::Mandala:
        FEd.deselectAll();
        FOptionTab = info.OptionTab;
        if (!FMandalaToolUsed) {
            // The first time, the view comes to the centre at scale 3.
            FMandalaToolUsed = true;
            TViewState& v = view();
            v.FScale = TPointF(3, 3);
            v.FOffset = v.FCanvasSize / 2 - FEd.mandala().FSettings.Center * 3;
        }
        FEd.mandala().setMode(true);
        break;
    default:
        break;
    }
    FTool = kind;
    FEd.tracing().toolChanged(kind == TToolKind::Backdrop);
    FIsOffsetMode = kind == TToolKind::Offset;
    FIsMentoriMode = kind == TToolKind::Mentori;
    FEd.stitches().FIsStitchTool = kind == TToolKind::Stitch;
    FEd.FToolKeepsLineType =
        kind == TToolKind::Stitch || kind == TToolKind::Offset || kind == TToolKind::Backdrop;
    // The irons dock is the stitch tool's; the mandala tool's controls are its option tab.
    FRightTabVisible = kind == TToolKind::Stitch;
    if (kind != TToolKind::Select) {
        FLastUsedTool = kind;
        FAnyToolUsed = true;
    }
    updateCommandStates();
    FEd.view().toolChanged();
    FEd.view().repaintCanvas();
}

// --- the mouse protocol ---

void TCanvasInput::mouseDown(const TMouseEvent& ev) {
    TViewState& v = view();
    FGesture.pressAt(ev.Pos);
    FMousePosPx = ev.Pos;
    v.FFirstMousePos = ev.Pos;
    v.FLastMousePos = ev.Pos;
    FShapeCreated = false;
    FLastShiftState = ev.Mods;
    v.FLastShiftState = ev.Mods;
    FEd.FMousePos = realAt(ev.Pos);
    // While a new mandala centre is chosen the press only waits for its release.
    if (FEd.mandala().FSettings.CenterChangeMode && ev.Button == TMouseButton::Left) {
        FBezierEditInfo = {};
        FGesture.holdLeft(false);
        return;
    }
    // Pasted shapes ride on the mouse until this press puts them down.
    if (FEd.clipboard().FIsPasted && ev.Button == TMouseButton::Left) {
        placePastedShapes();
        FGesture.ignoreRelease();
        return;
    }
    FBezierEditInfo = bezierControlPointAt(ev.Pos);

    if (ev.DoubleClick && ev.Button == TMouseButton::Left) {
        FGesture.ignoreRelease();
        doubleClick(ev.Pos, ev.Mods);
        return;
    }
    if (ev.Button != TMouseButton::Left) {
        v.beginDrag(ev.Pos);
        return;
    }
    FGesture.holdLeft(ev.Mods.Ctrl || ev.Mods.Alt);
    // The tracing tool drags the picture under the press, unsnapped: a picture is put
    // where the user sees it match, not where the drawing's points happen to be.
    if (FTool == TToolKind::Backdrop && !FBezierEditInfo.IsBezierEditing)
        FEd.tracing().pressAt(v.screenToRealExact(ev.Pos));
}

bool TCanvasInput::mandalaCenterMove(TPointF mousePx, const TModifiers& mods) {
    TMandalaCommands& m = FEd.mandala();
    if (!m.FSettings.CenterChangeMode)
        return false;
    updateStickyPoint(mousePx, mods);
    m.FSettings.Center = clickPoint(mousePx);
    FEd.view().repaintCanvas();
    return true;
}

bool TCanvasInput::mandalaCenterRelease() {
    TMandalaCommands& m = FEd.mandala();
    if (!m.FSettings.CenterChangeMode)
        return false;
    m.FSettings.CenterChangeMode = false;
    FEd.view().repaintCanvas();
    return true;
}

void TCanvasInput::mouseMove(const TMouseEvent& ev) {
    TViewState& v = view();
    TPointF mouseBefore = FEd.FMousePos;
    FMousePosPx = ev.Pos;
    v.FLastMousePos = ev.Pos;
    FLastShiftState = ev.Mods;
    v.FLastShiftState = ev.Mods;
    FEd.FMousePos = realAt(ev.Pos);
    paintOptions().CtrlHeld = ev.Mods.Ctrl;
    if (v.FIsScreenDragging) {
        v.dragTo(ev.Pos);
        FEd.view().repaintCanvas();
        return;
    }
    if (mandalaCenterMove(ev.Pos, ev.Mods))
        return;
    if (FEd.clipboard().FIsPasted && !FGesture.isDown()) {
        followWithPastedShapes(mouseBefore, FEd.FMousePos);
        FEd.view().repaintCanvas();
        return;
    }
    // The sticky search repaints by itself when the snap point changed.
    updateStickyPoint(ev.Pos, ev.Mods);

    if (FGesture.isDown() && FEd.tracing().isDragging()) {
        FEd.tracing().dragTo(v.screenToRealExact(ev.Pos));
        return;
    }
    if (FGesture.isDown()) {
        const TPointF press = FGesture.pressPos();
        if (FBezierEditInfo.IsBezierEditing) {
            // The curve follows the mouse in the preview; the document changes on release.
        } else if (FGesture.isEdgeDragging()) {
            edgeDragTo(ev.Pos, ev.Mods);
        } else if (FGesture.isMoving()) {
            moveSelectionTo(ev.Pos, ev.Mods);
        } else if (FGesture.isRangeSelecting()) {
            paintOptions().RangeSelection = TRectF{press.X, press.Y, ev.Pos.X, ev.Pos.Y};
        } else if (FGesture.decidesAt(ev.Pos)) {
            // The first move away from the press decides the gesture.
            if (!tryStartEdgeDrag(ev.Pos, ev.Mods) && !tryStartMove(ev.Pos, ev.Mods)) {
                bool bandTool = FTool == TToolKind::Select || FTool == TToolKind::Mentori ||
                                FTool == TToolKind::LeatherSimulator;
                if (bandTool || ev.Mods.Alt) {
                    FGesture.start(TGesture::TKind::RangeSelect);
                    paintOptions().RangeSelection = TRectF{press.X, press.Y, ev.Pos.X, ev.Pos.Y};
                }
            }
        }
    }
    // A big drawing takes a while to paint: the canvas is painted again only when
    // something on it follows the mouse. The rulers follow it anyway.
    if (FGesture.isDown() || previewFollowsMouse())
        FEd.view().repaintCanvas();
}

bool TCanvasInput::previewFollowsMouse() {
    if (!Clicked_Points.empty() || view().FShowRuler || paintOptions().HighlightSnapTargets)
        return true;
    switch (FTool) {
    case TToolKind::Stitch:
        return FEd.stitches().FStitchingCount > 0;
    case TToolKind::Offset:
        return FEd.FSelectionCount > 0 || !FEd.selectedShapes().empty();
    case TToolKind::Trimming:
        return FIsNotchMode;
    default:
        return false;
    }
}

void TCanvasInput::mouseUp(const TMouseEvent& ev) {
    TViewState& v = view();
    FMousePosPx = ev.Pos;
    FLastShiftState = ev.Mods;
    FEd.FMousePos = realAt(ev.Pos);
    bool wasDown = false;
    if (!FGesture.release(wasDown))
        return;
    bool isClick = FGesture.isClickAt(ev.Pos);
    if (v.FIsScreenDragging) {
        v.endDrag();
        if (isClick && ev.Button == TMouseButton::Right)
            rightClick(ev.Pos, ev.Mods);
        else if (isClick && ev.Button == TMouseButton::Middle)
            FEd.actions().execute("actDeleteSelectedShapes");
        FEd.view().repaintCanvas();
        return;
    }
    if (ev.Button != TMouseButton::Left || !wasDown)
        return;
    if (FEd.tracing().isDragging()) {
        FEd.tracing().release(v.screenToRealExact(ev.Pos));
        FGesture.finish();
        updateCommandStates();
        return;
    }
    if (mandalaCenterRelease()) {
        FGesture.finish();
        updateCommandStates();
        return;
    }

    if (FBezierEditInfo.IsBezierEditing && !isClick) {
        endBezierEdit(ev.Pos, ev.Mods);
        FBezierEditInfo = {};
        FEd.view().repaintCanvas();
        return;
    }
    FBezierEditInfo = {};
    if (FGesture.isEdgeDragging()) {
        endEdgeDrag(ev.Pos, ev.Mods);
        FEd.view().repaintCanvas();
        return;
    }
    if (FGesture.isMoving()) {
        if (endMove(ev.Pos, ev.Mods)) {
            FEd.view().repaintCanvas();
            return;
        }
        isClick = true; // back where it started: the release is a click
    }
    if (FGesture.isRangeSelecting()) {
        FGesture.finish();
        paintOptions().RangeSelection.reset();
        if (!isClick) {
            rangeSelect(FGesture.pressPos(), ev.Pos, ev.Mods);
            // Corner rounding acts on every release, a band selection's too.
            if (TTool* t = tool())
                t->afterSelection(ev.Mods);
            FEd.view().repaintCanvas();
            return;
        }
    }
    if (!isClick) {
        FStatus.showRangeMessage("Mouse up pos is not same as the first pos. " +
                                 sv::formatGeneral(FGesture.distanceFromPress(ev.Pos)));
        return;
    }
    leftClick(ev.Pos, ev.Mods);
    updateCommandStates();
    FEd.view().repaintCanvas();
}

void TCanvasInput::leftClick(TPointF mousePx, const TModifiers& mods) {
    TPointF p = clickPoint(mousePx);
    // Ctrl+Alt picks the line type of the shape under the mouse; nothing else happens.
    if (mods.Ctrl && mods.Alt) {
        std::vector<TSV_Path*> hit = hitTest(realAt(mousePx), false, true, false, true);
        if (!hit.empty() && hit.front()->FPalletIndex >= 0 &&
            hit.front()->FPalletIndex < kLineTypeCount) {
            FEd.FPallet.selectLineType(hit.front()->FPalletIndex);
            FEd.view().repaintPalettePanels();
        }
        return;
    }
    // Alt alone on a selected Bezier splits it there.
    if (mods.Alt) {
        for (TSV_Path* s : FEd.selectedShapes()) {
            if (s->FShapeType != TSV_Path::kBezier)
                continue;
            if (FEd.offsets().splitBezierAt(*s, realAt(mousePx)))
                return;
        }
    }
    // The two options are read at every click, so a change in the settings dialog holds
    // from its OK on.
    const TSV_Options& options = FEd.FOptions;
    bool keepSelection = mods.Shift || mods.Ctrl || FTool == TToolKind::Offset ||
                         options.FIncrementalSelectionMode ||
                         (FTool == TToolKind::Mentori && options.FMentoriWithoutCtrl);
    if (!keepSelection)
        FEd.deselectAll();

    // Linking holes by hand lasts until Escape, and meanwhile every click picks the next
    // hole: the active tool must not lay holes or begin a shape where the user clicked.
    if (FEd.stitchOrder().FSelectNextStitchingHoleMode) {
        clickSelect(mousePx, mods);
        return;
    }
    if (FTool == TToolKind::Stitch) {
        if (!FGesture.isRangeSelecting())
            FEd.stitches().handleStitchClick(p, mods.Shift);
        FShapeCreated = true;
        return;
    }
    TTool* t = tool();
    if (t && !mods.Alt) {
        bool repeated = !Clicked_Points.empty() && Clicked_Points.back() == p;
        if (!repeated)
            FShapeCreated = t->click(p, mods);
    }
    if (!FShapeCreated) {
        clickSelect(mousePx, mods);
        // Selecting a mandala member continues its set's pattern.
        if (std::vector<TSV_Path*> sel = FEd.selectedShapes(); sel.size() == 1)
            FEd.mandala().memberSelected(*sel.front());
        // A click that selected a text starts editing it; one that left the edited text
        // ends its editing.
        FEd.texts().selectionChanged();
    }
    if (t)
        t->afterSelection(mods);
}

void TCanvasInput::rightClick(TPointF mousePx, const TModifiers&) {
    FLastRightClickPos = clickPoint(mousePx);
    FEd.FMousePos = FLastRightClickPos;
    TBezierEditingInfo cp = bezierControlPointAt(mousePx);
    if (cp.IsBezierEditing) {
        FRightClickControlPoint = cp;
        FEd.view().popupMenu("pmForBezierControlPoints", mousePx);
        return;
    }
    // The shape under the mouse, on any layer, for the shape menu's commands.
    std::vector<TSV_Path*> hit = hitTest(realAt(mousePx), false, true, false, true);
    TSV_Path* under = hit.empty() ? nullptr : hit.front();
    FEd.transforms().FLastRightClickShapeId = under ? under->FID : -1;
    bool anyShape = false;
    for (TSV_Path* s : FEd.selectedShapes())
        if (s->FShapeType != TSV_Path::kDot)
            anyShape = true;
    bool otherLayer = under && under->FLayerID != FEd.FActiveLayer;
    if (anyShape || otherLayer)
        FEd.view().popupMenu("pmForSelectedItems", mousePx);
}

void TCanvasInput::doubleClick(TPointF mousePx, const TModifiers&) {
    if (FTool == TToolKind::Stitch)
        return;
    TBezierEditingInfo cp = bezierControlPointAt(mousePx);
    if (cp.IsBezierEditing) {
        FRightClickControlPoint = cp;
        makeOpponentSymmetric();
        return;
    }
    FGesture.endRangeSelect();
    paintOptions().RangeSelection.reset();
    selectConnected(mousePx);
}

// --- pasted shapes following the mouse ---

void TCanvasInput::followWithPastedShapes(TPointF before, TPointF mouseMm) {
    if (!FPasteFollowing) {
        // The paste centred the copies on the mouse position it was given.
        FPasteFollowing = true;
        FPasteMouse = before;
    }
    TPointF d{mouseMm.X - FPasteMouse.X, mouseMm.Y - FPasteMouse.Y};
    if (d.X == 0 && d.Y == 0)
        return;
    FPasteMouse = mouseMm;
    if (!FGestureEdit)
        FGestureEdit = std::make_unique<TEdit>(FEd);
    for (TSV_Path* s : FEd.selectedShapes()) {
        FEd.transforms().moveShape(FGestureEdit->change(*s), d);
        FGestureEdit->changed(*s);
    }
}

void TCanvasInput::abandonGestureEdits() {
    if (!FGestureEdit)
        return;
    FDraggingEdges.clear();
    FTangentMarks.clear();
    if (FPasteFollowing) {
        FPasteFollowing = false;
        FEd.clipboard().FIsPasted = false;
        FEd.clipboard().FIsShapeDragging = false;
    }
    endGestureEdit(false);
    // The button may still be down; the next move must not continue what was abandoned.
    FGesture.abandon();
}

void TCanvasInput::historyStepped() {
    if (TTool* t = tool())
        t->cancel();
    Clicked_Points.clear();
    FSnapPoints.clear();
    FEd.stitches().cancelSequence();
}

void TCanvasInput::placePastedShapes() {
    TClipboardCommands& cb = FEd.clipboard();
    bool moved = FPasteFollowing;
    cb.FIsPasted = false;
    cb.FIsShapeDragging = false;
    FPasteFollowing = false;
    // Following the mouse is one more step after the paste itself.
    if (moved && !FGestureEdit)
        FGestureEdit = std::make_unique<TEdit>(FEd);
    endGestureEdit(moved);
    updateSelectionInfo();
    updateCommandStates();
    FEd.view().repaintCanvas();
}

// --- painting what the input shows ---

void TCanvasInput::toolPreviews(TPaintContext& c) {
    paintDragging(c);
    if (FTool == TToolKind::Stitch || FTool == TToolKind::Offset || FTool == TToolKind::Trimming)
        return; // painted in their own steps
    // The point the next click would take, so the preview ends where the shape will.
    if (TTool* t = tool())
        t->paintPreview(c, clickPoint(FMousePosPx));
}

void TCanvasInput::stitchingPreview(TPaintContext& c) {
    if (FTool == TToolKind::Stitch)
        if (TTool* t = tool())
            t->paintPreview(c, clickPoint(FMousePosPx));
}

void TCanvasInput::offsetPreview(TPaintContext& c) {
    if (FTool == TToolKind::Offset)
        if (TTool* t = tool())
            t->paintPreview(c, realAt(FMousePosPx));
}

void TCanvasInput::notchPreview(TPaintContext& c) {
    if (FTool == TToolKind::Trimming)
        if (TTool* t = tool())
            t->paintPreview(c, clickPoint(FMousePosPx));
}

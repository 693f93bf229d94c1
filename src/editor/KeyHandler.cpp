// Keys typed on the canvas: Escape, digits, Delete, the cursor keys, the function keys
// and the one-letter tool and display keys. Ctrl combinations are the menus' shortcuts.
#include "editor/CanvasInput.h"
#include "editor/TextCommands.h"

#include "editor/ClipboardCommands.h"
#include "editor/OffsetCommands.h"
#include "editor/StitchCommands.h"
#include "editor/StitchOrderCommands.h"
#include "editor/TransformCommands.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {
// A second pass of the same key name less than 400 ms after the one before it is refused by
// passRepeatGuard. For example, F5 at 1000 ms passes and F5 again at 1250 ms is refused, because
// only 250 ms have gone by.
constexpr int64_t kRepeatGuardMs = 400;

// This gives nullopt for any key other than the four cursor keys, which is how keyDown tells an
// arrow from the other keys.
std::optional<TArrowKey> arrowOf(TKey key) {
    switch (key) {
    case TKey::Left:
        return TArrowKey::Left;
    case TKey::Right:
        return TArrowKey::Right;
    case TKey::Up:
        return TArrowKey::Up;
    case TKey::Down:
        return TArrowKey::Down;
    default:
        return std::nullopt;
    }
}
} // namespace

// The first call for a name always passes and records the time. Every later call stores the new
// time even when it is refused. So presses that each come 300 ms apart, at 0, 300 and 600 ms, pass
// once and then are refused at 300 and at 600.
bool TCanvasInput::passRepeatGuard(const std::string& keyName) {
    int64_t now = FClockMs();
    auto it = FStopwatchDict.find(keyName);
    if (it == FStopwatchDict.end()) {
        FStopwatchDict[keyName] = now;
        return true;
    }
    int64_t last = it->second;
    it->second = now;
    return now - last >= kRepeatGuardMs;
}

void TCanvasInput::registerDisplayActions() {
    TCommandTable& a = FEd.actions();
    // Templates: F8 to F10 are both window shortcuts and canvas keys, so one press may
    // arrive twice; the repeat guard lets the second go.
    auto anySelected = [](const TCommandContext& c) { return !c.Selected.empty(); };
    // This command is offered only while at least one selected shape is of type kOther. An empty
    // selection makes any_of false.
    a.add("actSeparateTemplateIntoShapes", "Separate a template into shapes",
          [this] {
              if (passRepeatGuard("F8"))
                  FEd.separateSelectedTemplates();
          })
        .keys({"F8"})
        .hotKeys({"F8"})
        .offeredWhen([](const TCommandContext& c) {
            return std::any_of(c.Selected.begin(), c.Selected.end(),
                               [](const TSV_Path* s) { return s->isType(TSV_Path::kOther); });
        });
    a.add("actConvertToPath", "Convert selected shape(s) into a template object",
          [this] {
              // Shift is passed through here, while F10 always passes true. So F9 with Shift held
              // makes the same call that F10 makes.
              if (passRepeatGuard("F9"))
                  FEd.convertSelectionToTemplate(modifiers().Shift);
          })
        .keys({"F9"})
        .hotKeys({"F9"})
        .offeredWhen(anySelected);
    a.add("actConvertACopyToPath", "Convert a copy of selected Shape(s) into a template object",
          [this] {
              if (passRepeatGuard("F9"))
                  FEd.convertSelectionToTemplate(true);
          })
        .keys({"F10"})
        .hotKeys({"F10"})
        .offeredWhen(anySelected);
    // F5 and F7 are menu shortcuts and canvas keys alike; the repeat guard keeps one press
    // that reaches both from toggling twice.
    a.add("actShowHideDimensionLines", "Show/Hide Dimension Lines",
          [this] {
              // A refused guard returns before the toggle, so a press that arrives twice flips the
              // flag only once.
              if (!passRepeatGuard("F5"))
                  return;
              paintOptions().ShowDimensionShapes = !paintOptions().ShowDimensionShapes;
              FEd.view().repaintCanvas();
          })
        .keys({"F5"})
        .hotKeys({"F5"})
        .checkedWhen([this] { return paintOptions().ShowDimensionShapes; });
    a.add("actShowHidePrintAreas", "Show/Hide Print Area",
          [this] {
              if (!passRepeatGuard("F7"))
                  return;
              paintOptions().ShowPrintAreas = !paintOptions().ShowPrintAreas;
              FEd.view().repaintCanvas();
          })
        .keys({"F7"})
        .hotKeys({"F7"})
        .checkedWhen([this] { return paintOptions().ShowPrintAreas; });
    // The ruler's fixed state follows its visibility. Its start is reset to the mouse position in
    // drawing coordinates each time, even when the toggle hides it.
    a.add("actShowHideScale", "Show/hide the scale (S key)", [this] {
         TViewState& v = view();
         v.FShowRuler = !v.FShowRuler;
         v.FRulerFixed = v.FShowRuler;
         v.FRulerRealSt = clickPoint(FMousePosPx);
         FEd.view().repaintCanvas();
     }).hotKeys({"S"});
}

// Indices outside 0 to kLineTypeCount-1 are ignored. With Ctrl the swatch toggles that line type's
// visibility and sets DblClickLineTypeChangeDisabled to false. Without Ctrl it applies the line
// type to the selection.
void TCanvasInput::paletteSwatchPressed(int index, const TModifiers& mods) {
    if (index < 0 || index >= kLineTypeCount)
        return;
    if (mods.Ctrl) {
        paintOptions().DblClickLineTypeChangeDisabled = false;
        FEd.toggleLineTypeVisibility(index);
    } else {
        FEd.applyLineTypeToSelection(index);
    }
    FEd.view().repaintPalettePanels();
    FEd.view().repaintCanvas();
}

void TCanvasInput::actClearAllExecute() {
    TPromptAnswer a = FEd.prompts().ask(
        "OK2RemoveAll", FEd.text("OK2RemoveAll", "Is it okay to delete all the shapes?"), false);
    // Any answer other than Yes leaves the drawing as it was.
    if (a != TPromptAnswer::Yes)
        return;
    FEd.stitchOrder().leaveSelectNextStitchingHoleMode();
    // Undoable like any other edit: the shapes leave through the edit, then the layers
    // start again as in a new drawing.
    TEdit edit(FEd);
    FEd.FCrossings.clear();
    // The positions 0 to count-1 are every shape. They are handed to removePositions, and
    // changeLayers records the layers, before clearAll empties the list, so that undo can bring
    // both back.
    std::vector<size_t> all(FEd.PathList.count());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    edit.removePositions(all);
    edit.changeLayers();
    FEd.PathList.clearAll();
    FEd.PathList.FMemo.clear();
    FEd.view().setMemoText("");
    // The first layer left after clearAll becomes the active one.
    FEd.FActiveLayer = FEd.PathList.Layers().front();
    Clicked_Points.clear();
    FSnapPoints.clear();
    FEd.FSelectionCount = 0;
    // The commit comes after the memo, clicked points, snap points and selection count have been
    // reset, so the edit closes over a state that is fully empty.
    edit.commit();
    FEd.view().refreshLayerPanel();
    FEd.view().repaintCanvas();
}

// Escape: leaves the innermost thing going on, one thing per press.
void TCanvasInput::escapeKey() {
    TSV_Editor& ed = FEd;
    // The checks run from the innermost state outward, and each one returns. Pending pasted shapes
    // are placed, not discarded.
    if (ed.clipboard().FIsPasted) {
        placePastedShapes();
        return;
    }
    if (ed.stitchOrder().FSelectNextStitchingHoleMode) {
        ed.stitchOrder().leaveSelectNextStitchingHoleMode();
        ed.view().repaintCanvas();
        return;
    }
    if (FGesture.isEdgeDragging()) {
        cancelEdgeDrag();
        Clicked_Points.clear();
        ed.deselectAll();
        ed.view().repaintCanvas();
        return;
    }
    // While shapes are being moved, Escape does nothing at all.
    if (FGesture.isMoving())
        return;
    // A text placed but not typed is dropped; an edited one shows its text again.
    if (ed.texts().state() == TTextCommands::TState::Placed) {
        ed.texts().endTextEntry();
        return;
    }
    // From here on every press resets the same things: the ruler is hidden and unfixed, and snap
    // points, range selection and layer move mode are cleared.
    view().FShowRuler = false;
    view().FRulerFixed = false;
    FSnapPoints.clear();
    FGesture.endRangeSelect();
    paintOptions().RangeSelection.reset();
    ed.FIsLayerMoveMode = false;
    // This is read before the symmetry branch rewrites FSelected.
    bool anySelected = !ed.selectedShapes().empty();
    if (ed.transforms().FInLineSymmetryMode) {
        // The targets of the symmetry become the selection again.
        ed.transforms().FInLineSymmetryMode = false;
        // Every shape's selection is set from its symmetry target flag, so shapes that are not
        // targets are deselected.
        for (const auto& s : ed.PathList.shapes())
            s->FSelected = s->FIsSymmetryTarget;
        ed.selectedShapes();
    } else if (FTool == TToolKind::Select) {
        // The first Escape clears clicked points and the selection, and it also runs when no tool
        // has been used yet. A later Escape with nothing left to clear switches back to the last
        // tool used.
        if (!Clicked_Points.empty() || anySelected || !FAnyToolUsed) {
            cancelEdgeDrag();
            Clicked_Points.clear();
            ed.deselectAll();
            ed.stitches().cancelSequence();
        } else {
            selectTool(FLastUsedTool);
        }
    } else {
        // In other tools, repeated presses walk down one step at a time: first the clicked points
        // and the tool's own state, then a running stitch sequence, then the selection, and last a
        // switch to the Select tool.
        if (!Clicked_Points.empty()) {
            Clicked_Points.clear();
            FSnapPoints.clear();
            if (TTool* t = tool())
                t->cancel();
        } else if (FTool == TToolKind::Stitch && ed.stitches().FStitchingCount > 0) {
            ed.stitches().cancelSequence();
        } else if (anySelected) {
            ed.deselectAll();
        } else {
            selectTool(TToolKind::Select);
        }
    }
    // Only the branches that reach the end update the command states. The early returns above skip
    // this.
    updateCommandStates();
    ed.view().repaintCanvas();
}

void TCanvasInput::moveSelectionByKey(TArrowKey key, const TModifiers& mods) {
    // Shift wins over Alt when both are held. Up is a negative Y step, so Y grows downward.
    float step = mods.Shift ? 0.1f : mods.Alt ? 0.01f : 1.0f;
    TPointF d{0, 0};
    switch (key) {
    case TArrowKey::Left:
        d.X = -step;
        break;
    case TArrowKey::Right:
        d.X = step;
        break;
    case TArrowKey::Up:
        d.Y = -step;
        break;
    case TArrowKey::Down:
        d.Y = step;
        break;
    }
    std::vector<TSV_Path*> selected = FEd.selectedShapes();
    if (selected.empty())
        return;
    // One TEdit covers every selected shape, so the whole nudge is a single undo step. Each shape
    // is passed to change before it moves and to changed after.
    TEdit edit(FEd);
    for (TSV_Path* s : selected) {
        FEd.transforms().moveShape(edit.change(*s), d);
        edit.changed(*s);
    }
    edit.commit();
    updateSelectionInfo();
    FEd.view().repaintCanvas();
}

// "+" and "-": the opacity of the selected shapes, or the thread's width while the
// thread is what the user looks at.
void TCanvasInput::opacityOrThreadStep(int delta) {
    TStitchOrderCommands& so = FEd.stitchOrder();
    std::vector<TSV_Path*> selected = FEd.selectedShapes();
    // The thread width changes only when the stitch pattern is shown and either nothing is
    // selected or the LeatherSimulator tool is active. In every other case the opacity changes.
    bool opacity =
        !so.FShowStitchPattern || (!selected.empty() && FTool != TToolKind::LeatherSimulator);
    if (!opacity) {
        so.changeStitchThickness(delta);
        FEd.view().repaintCanvas();
        return;
    }
    TEdit edit(FEd);
    for (TSV_Path* s : selected) {
        if (s->FShapeType == TSV_Path::kOther)
            continue; // templates keep their own look
        // Opacity moves in steps of 0.1. It is capped at 1.0 going up and floored at 0.2 going
        // down. For example, 0.25 minus 0.1 gives 0.15, which becomes 0.2.
        float o = s->FOpacity + 0.1f * float(delta);
        o = delta > 0 ? std::min(o, 1.0f) : std::max(o, 0.2f);
        // A shape already at the bound is skipped, and the edit commits only if some shape
        // changed. This way a press at the limit makes no empty undo step.
        if (std::abs(o - s->FOpacity) < 1e-6f)
            continue;
        edit.touch(*s).FOpacity = o;
    }
    if (edit.isTouched())
        edit.commit();
    FEd.view().repaintCanvas();
}

// Uppercase J is checked before case folding. It turns off Bezier offset support lines on every
// shape of every layer, as one undoable edit, while lowercase j goes to the offsets command.
bool TCanvasInput::typedCharacter(char32_t ch, const TModifiers& mods) {
    TSV_Editor& ed = FEd;
    TPaintOptions& po = paintOptions();
    // "J" and "j" differ; every other letter counts in either case.
    if (ch == U'J') {
        TEdit edit(ed);
        for (const auto& s : ed.PathList.shapes())
            if (s->FShowBezierOffsetSupport)
                edit.touch(*s).FShowBezierOffsetSupport = false;
        if (edit.isTouched())
            edit.commit();
        ed.view().repaintCanvas();
        return true;
    }
    if (ch == U'j') {
        ed.offsets().actShowHideBeizerOffsetSupportLInesExecute();
        ed.view().repaintCanvas();
        return true;
    }
    // Only ASCII is uppercased. Other characters pass through unchanged.
    char32_t up = ch < 128 ? char32_t(std::toupper(int(ch))) : ch;
    // The dimension tool's own keys switch its boxes instead of tools.
    if (FTool == TToolKind::DimensionLine) {
        // While the dimension tool is active, S, I, W and R toggle its settings and are consumed.
        // Any other key falls through to the hot keys below.
        TDimensionSettings& d = ed.texts().FDimension;
        bool* flag = up == U'S'   ? &d.SingleLine
                     : up == U'I' ? &d.TextInside
                     : up == U'W' ? &d.ArrowOnly
                     : up == U'R' ? &d.TextReverse
                                  : nullptr;
        // "Inside" means something only with a single line.
        if (flag == &d.TextInside && !d.SingleLine)
            return true;
        if (flag) {
            *flag = !*flag;
            ed.view().textEditingChanged();
            ed.view().repaintCanvas();
            return true;
        }
    }
    // Tools, display switches and commands with a key of their own, from the table.
    if (up < 128 && runHotKey(std::string(1, char(up))))
        return true;
    // These cases run only when the command table had no hot key for the character, because
    // runHotKey is tried first.
    switch (up) {
    case U'+':
        opacityOrThreadStep(1);
        return true;
    case U'-':
        opacityOrThreadStep(-1);
        return true;
    case U'=':
        ed.stitchOrder().cycleEvenOddFilter();
        ed.view().repaintCanvas();
        return true;
    case U'>':
    case U'<':
        po.ShowPathDirec = !po.ShowPathDirec;
        ed.view().repaintCanvas();
        return true;
    // F moves the ruler's start to the mouse only while the ruler is shown, but the key is
    // consumed either way.
    case U'F':
        if (view().FShowRuler) {
            view().FRulerRealSt = clickPoint(FMousePosPx);
            ed.view().repaintCanvas();
        }
        return true;
    case U'I':
        po.ShowIntersections = !po.ShowIntersections;
        ed.view().repaintCanvas();
        return true;
    default:
        break;
    }
    (void)mods;
    // Returning false leaves the character unhandled for the caller.
    return false;
}

bool TCanvasInput::runHotKey(const std::string& key) {
    // When no command has this hot key, false comes back so the key can go elsewhere. Otherwise
    // the command runs by name, and the command states are refreshed before the repaint.
    const TCommand* c = FEd.actions().findByHotKey(key);
    if (!c)
        return false;
    FEd.actions().execute(c->Name);
    FEd.commandStatesChanged();
    FEd.view().repaintCanvas();
    return true;
}

bool TCanvasInput::keyDown(const TKeyEvent& ev) {
    TSV_Editor& ed = FEd;
    const TModifiers& mods = ev.Mods;
    // The modifiers are kept both here and in the view state, so the painting code sees the same
    // Shift state.
    FLastShiftState = mods;
    view().FLastShiftState = mods;
    if (ev.Key == TKey::Escape) {
        escapeKey();
        return true;
    }
    // Digits act as a press on swatches 1 ... 10, Ctrl included (it hides the line type).
    if (ev.Char >= U'0' && ev.Char <= U'9') {
        int digit = int(ev.Char - U'0');
        // Key 1 maps to swatch 0 and key 9 to swatch 8, while 0 maps to the tenth swatch, index 9.
        paletteSwatchPressed(digit == 0 ? 9 : digit - 1, mods);
        return true;
    }
    // Delete and Backspace count as handled only if a command has that hot key.
    if ((ev.Key == TKey::Delete || ev.Key == TKey::Backspace) && !mods.Ctrl)
        return runHotKey(ev.Key == TKey::Delete ? "Delete" : "Backspace");
    if (ev.Key == TKey::Shift) {
        ed.view().repaintCanvas();
        return true;
    }
    // The stitch tool reads Shift itself (leaving out a press's first hole).
    if (mods.Shift && FTool == TToolKind::Stitch)
        return false;

    // A plain arrow pans the view. With Ctrl held, the selection moves, and its step size comes
    // from Shift or Alt.
    if (std::optional<TArrowKey> arrow = arrowOf(ev.Key)) {
        if (!mods.Ctrl) {
            view().panByKey(*arrow);
            ed.view().repaintCanvas();
        } else {
            moveSelectionByKey(*arrow, mods);
        }
        return true;
    }
    switch (ev.Key) {
    case TKey::F5:
        return runHotKey("F5");
    case TKey::F6:
        return runHotKey("F6");
    case TKey::F7:
        return runHotKey("F7");
    case TKey::F8:
        return runHotKey("F8");
    case TKey::F9:
        return runHotKey("F9");
    case TKey::F10:
        return runHotKey("F10");
    case TKey::BracketRight:
    case TKey::BracketLeft:
        // Ctrl with a bracket builds the hot key text with Ctrl and Shift. Without Ctrl, the
        // bracket falls through to typedCharacter.
        if (mods.Ctrl)
            return runHotKey(
                hotKeyText(ev.Key == TKey::BracketRight ? "]" : "[", true, mods.Shift));
        break;
    case TKey::Enter: {
        std::vector<TSV_Path*> sel = ed.selectedShapes();
        int lines = 0;
        for (TSV_Path* s : sel)
            lines += s->FShapeType == TSV_Path::kLine;
        // Exactly two selected lines, when they can be extended or trimmed, open the angle editor.
        // Otherwise, a first selected line, ellipse or arc opens the size editor. Enter is
        // consumed in every case.
        if (lines == 2 && sel.size() == 2 && ed.offsets().canExtendOrTrimLines()) {
            ed.actions().execute("actEditLineAngle");
        } else if (!sel.empty() && (sel.front()->FShapeType == TSV_Path::kLine ||
                                    sel.front()->FShapeType == TSV_Path::kEllipse ||
                                    sel.front()->FShapeType == TSV_Path::kArc)) {
            ed.actions().execute("actEditShapeSize");
        }
        ed.view().repaintCanvas();
        return true;
    }
    default:
        break;
    }
    // Ctrl combinations and keys that carry no character are left to the menus.
    if (mods.Ctrl || ev.Char == 0)
        return false;
    return typedCharacter(ev.Char, mods);
}

void TCanvasInput::keyUp(const TKeyEvent& ev) {
    // The wheel's rotation and scaling steps become one undo step when a key is let go.
    if (FEd.FRequireSnapshotRotate != 0 || FEd.FRequireSnapshotScale != 0)
        FEd.flushWheelSnapshot();
    // Releasing Shift clears all of the stored modifiers, not just Shift.
    if (ev.Key == TKey::Shift) {
        FLastShiftState = {};
        view().FLastShiftState = {};
        FEd.view().repaintCanvas();
    }
}

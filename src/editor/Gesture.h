#pragma once

#include "model/Geometry.h"

#include <cmath>

// What the left button is doing on the canvas, from press to release.
//
// A press remembers where it happened. While the left button is held the gesture is
// undecided until the mouse first moves a pixel or more away from the press; the mouse
// protocol then starts a drag of ends or handles, a move of the selection or a rubber
// band, and says so here (a press with Ctrl or Alt starts the band at once). The release
// ends it: a click when the mouse is back within a pixel of the press. A press that acted
// by itself (a double click, pasted shapes put down) has its release ignored. Escape, an
// undo under the gesture or a cancelled drag let go of it while the button is still down,
// so the next move starts nothing.
class TGesture {
public:
    enum class TKind { None, RangeSelect, Move, EdgeDrag };
    // Closer than this to the press, in pixels, a release is a click.
    static constexpr float kClickSlackPx = 1;

    // Any button went down at `px` (canvas pixels).
    void pressAt(TPointF px) { FPress = px; }
    // The left button is held from now on; `band` starts the rubber band at once.
    void holdLeft(bool band) {
        FDown = true;
        if (band)
            FKind = TKind::RangeSelect;
    }
    // The release of this press does nothing.
    void ignoreRelease() { FIgnoreRelease = true; }
    // The button came up. False when the release is to be ignored; `wasDown` tells
    // whether the left button was held.
    bool release(bool& wasDown) {
        wasDown = FDown;
        FDown = false;
        if (!FIgnoreRelease)
            return true;
        FIgnoreRelease = false;
        return false;
    }

    bool isDown() const { return FDown; }
    TPointF pressPos() const { return FPress; }
    float distanceFromPress(TPointF px) const {
        return std::hypot(px.X - FPress.X, px.Y - FPress.Y);
    }
    bool isClickAt(TPointF px) const { return distanceFromPress(px) < kClickSlackPx; }
    // The button is held, nothing has started yet and the mouse left the press point.
    bool decidesAt(TPointF px) const { return FDown && FKind == TKind::None && !isClickAt(px); }

    TKind kind() const { return FKind; }
    bool isMoving() const { return FKind == TKind::Move; }
    bool isEdgeDragging() const { return FKind == TKind::EdgeDrag; }
    bool isRangeSelecting() const { return FKind == TKind::RangeSelect; }
    // Shapes follow the mouse.
    bool isDragging() const { return isMoving() || isEdgeDragging(); }

    void start(TKind kind) { FKind = kind; }
    // The rubber band is put away (Escape, a double click).
    void endRangeSelect() {
        if (FKind == TKind::RangeSelect)
            FKind = TKind::None;
    }
    // The gesture's work is over (the button may still be down).
    void finish() { FKind = TKind::None; }
    // Lets go of everything while the button is still down: the next move starts nothing.
    void abandon() {
        FKind = TKind::None;
        FDown = false;
    }

private:
    TPointF FPress; // canvas pixels
    bool FDown = false;
    bool FIgnoreRelease = false;
    TKind FKind = TKind::None;
};

#pragma once

#include "files/ProjectFile.h"
#include "infra/Picture.h"
#include "model/Geometry.h"

#include <string>
#include <vector>

// One state of a tracing image's placement. Dpi <= 0 means "no state": what undo and
// redo give back when there is nothing to step to.
struct TBackdropUndoValues {
    TPointF LeftTop;
    float Angle = -1;
    float Dpi = -1;

    bool isSet() const { return Dpi > 0; }
};

// A photograph, scan or PDF page placed under the drawing to trace over, at true size:
// its picture (encoded bytes the core never decodes), where it lies, how far it is turned
// and at what resolution, with an undo history of its own that the document's knows
// nothing of.
class TBackdrop {
public:
    static constexpr float kDefaultDpi = 300;

    TBackdrop() = default;
    // A picture of known pixel size, placed at the origin at 300 DPI.
    explicit TBackdrop(TEncodedPicture picture);

    const TEncodedPicture& picture() const { return FPicture; }
    bool hasPicture() const { return !FPicture.isEmpty(); }

    float FWidth = 0;  // mm on the drawing
    float FHeight = 0; // mm on the drawing
    TPointF FLeftTop;  // mm, the unturned top-left corner
    float FAngle = 0;  // degrees, clockwise on screen, about FRotationCenter
    bool FIsSelected = false;
    std::string FFullPath;   // where the picture came from; the chooser's name and hint
    TPointF FRotationCenter; // mm relative to FLeftTop, unturned

    float dpi() const { return FDpi; }
    // The only way to change the resolution: the size on the drawing follows it, so the
    // picture keeps width = pixels / dpi * 25.4. A DPI that is not positive is refused
    // (the size would be infinite) and nothing changes; returns whether it was taken.
    bool setDPI(float dpi);

    // The placement as it is now becomes the newest undo state; redo is forgotten.
    void addCurrentStateToUndo();
    // Back to the state before the newest one; with fewer than two states nothing happens
    // and the result is unset. The state applied is returned.
    TBackdropUndoValues performUndo();
    // Forward again after an undo; unset when there is nothing to redo.
    TBackdropUndoValues performRedo();
    size_t undoCount() const { return FUndoList.size(); }
    size_t redoCount() const { return FRedoList.size(); }

    // The drawing point p lies on the picture where it is drawn: p is turned back about
    // the rotation centre and tested against the unturned rectangle, edges included.
    bool contains(TPointF p) const;
    // The four corners where the picture is drawn, turned, clockwise from the top-left.
    std::vector<TPointF> corners() const;

    // The project file's record and back. A picture read from the file keeps the text it
    // was read from, so saving an unchanged picture writes the same bytes.
    TBackdropRecord toRecord() const;
    // The picture of a record: its PNG bytes, or `picture` when given (a picture the
    // window read from disk for an older file). Without a readable picture the record's
    // size and text are kept as they are, and saving gives them back.
    static TBackdrop fromRecord(const TBackdropRecord& record,
                                std::optional<TEncodedPicture> picture = std::nullopt);

private:
    void apply(const TBackdropUndoValues& v);

    TEncodedPicture FPicture;
    float FDpi = kDefaultDpi;
    // The "zipbmp" text of the picture, once made or as read; the picture never changes,
    // so it never goes stale.
    mutable std::string FBase64ZippedBitmap;
    // The picture's text is not ours to rewrite (an archive we could not show).
    std::string FKeptPictureProblem;
    std::vector<TBackdropUndoValues> FUndoList;
    std::vector<TBackdropUndoValues> FRedoList;
};

std::vector<TBackdropRecord> backdropRecords(const std::vector<TBackdrop>& backdrops);

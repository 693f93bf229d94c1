#pragma once

#include "model/SV_Path.h"

// Stitching-hole shapes: the outline one blade of a pricking iron cuts into the leather,
// and the two thread points where the thread enters and leaves that cut.
//
// These are operations of the shape record, but the model layer cannot see pricking
// irons, so they live here as free functions taking the shape.
//
// Frame: in the hole's own frame the blade's length runs along the y axis. Turning a
// local point (x, y) by t degrees gives (x cos t - y sin t, x sin t + y cos t), y growing
// downwards, so a rotation of -90 lays local +y along drawing +x. Callers pass the
// rotation that turns local +y onto the stitching line.
//
// The axis half-length r draws a reference cross of half-length r through the hole
// (the toolbox preview); holes of a drawing always use 0.

class TPrickingIron;

// Builds `s` as a hole of the iron's blade type ("D", "F", "L", "R") at `center`, then
// sets FStartPt and FCenter to the centre, FThickness to 1, FPrickingIron to the iron,
// FRotation to the rotation, and clears the four line parameters. The inversion flag
// mirrors the blade slant of diamond and French blades and is ignored by flat and
// round ones. An iron of any other blade type builds nothing: the outline, the shape
// type and the thread points stay as they were, and only the fields just listed change.
// A null iron changes nothing at all: there is neither a blade to cut with nor an iron
// to refer to.
void createStichPath(TSV_Path& s, TPointF center, bool inversed, float axisHalfLength,
                     float rotationDeg, const TPrickingIron* iron);

// The four builders. Each resets the bounds, makes `s` an "S_HOLE" of its blade letter
// with a solid stroke, FCenter = `center`, FRotation = `rotationDeg` and FWidth/FHeight =
// the blade size, replaces the path data and recomputes the thread points. FStartPt,
// FThickness and FPrickingIron are left to the caller (createStichPath sets them); the
// thread points take their slant from FPrickingIron, so set it first.
//
// Diamond: a rhombus with its long diagonal `height` along the blade and its short one
// `width` across, turned by rotation + slant, where slant = +angle when `inversed`,
// -angle otherwise. Sets FStitchInversed. Width 0 gives one segment of length `height`.
void setAsDiamondHole(TSV_Path& s, TPointF center, bool inversed, float axisHalfLength,
                      float rotationDeg, float width, float height, float angleDeg);
// French: a width x height rectangle turned by rotation + slant, as for the diamond.
void setAsFrenchHole(TSV_Path& s, TPointF center, bool inversed, float axisHalfLength,
                     float rotationDeg, float width, float height, float angleDeg);
// Flat: the French rectangle without slant. A flat blade has no slant to mirror, so it
// takes neither angle nor inversion flag and leaves FStitchInversed as it is.
void setAsFlatHole(TSV_Path& s, TPointF center, float axisHalfLength, float rotationDeg,
                   float width, float height);
// Round: a circle of diameter `width` about the centre from four cubic quarter arcs,
// starting at its leftmost point. The circle and its axis cross are not turned; the
// rotation is only stored (the thread points use it). FWidth = FHeight = `width`.
void setAsRoundHole(TSV_Path& s, TPointF center, float axisHalfLength, float rotationDeg,
                    float width);

// Recomputes FStitchIn and FStitchOut from FStitchType, FWidth, FHeight, FRotation,
// FCenter, FStitchInversed and the iron's angle: two points inside the hole near its
// ends, on the diagonal that follows the blade slant. They are turned by the blade angle
// for every blade type, flat and round included. Without an iron the slant is 0.
void calcStitchInOutPos(TSV_Path& s);

// Rebuilds an existing hole in place at `newCenter` turned to `newRotationDeg`, for the
// editor's move, rotate and mirror commands. The hole keeps what it is: its own blade
// type (FStitchType), size (FWidth, FHeight), inversion flag and iron reference; holes of
// a drawing carry no axis cross, so none is drawn. The blade slant comes from:
//  - the hole's iron, when that iron is evidently the one that cut it (same blade type,
//    width and, except for round blades, height). Then the result is exactly what
//    createStichPath would build there, and rebuilding at the same centre and rotation
//    reproduces the hole bit for bit. Changing FStitchInversed before the call mirrors
//    the slant.
//  - otherwise (no iron, or a stand-in iron a loaded file was matched to) the hole's own
//    geometry: the outline's blade axis for diamond and French holes, the line between
//    the thread points for any hole, and the built-in blade angle of the blade type
//    (TPrickingIron::defaultBladeSize) when neither can be read. The slant read back is
//    kept as it is, thread points included, so the hole stays the hole it was to within
//    float resolution. The unsigned blade angle is unknown here, so a changed
//    FStitchInversed cannot mirror such a hole.
// A hole whose blade type is none of "D", "F", "L", "R" cannot be rebuilt; its outline
// and thread points are turned and moved rigidly with it instead. A shape that is not
// an "S_HOLE" is left alone.
void rebuildHole(TSV_Path& hole, TPointF newCenter, float newRotationDeg);

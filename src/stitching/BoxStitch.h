#pragma once

#include "document/ShapeList.h"
#include "model/SV_Path.h"

#include <optional>
#include <string>
#include <vector>

// Box stitching joins two pieces edge to edge (a side wall and a gusset, a body and its
// bottom), so the holes of one piece must face the holes of the other. This file holds
// the computations behind the two box-stitch commands, free of the editing session:
//
// - projection: each hole on a source seam goes to the point of a target seam that faces
//   it, found along a "pairing line" through the hole, square to the source seam;
// - stretching: an outline with its holes is unrolled into a straight row of the same
//   length, optionally corrected for the stretch of the leather (TStretchCompensation),
//   so that the matching straight piece can be cut and pricked.
//
// Nothing here changes the document: the results are positions and directions, and the
// editor builds and adds the holes under its edit protocol.

class TPrickingIron;

namespace boxstitch {

// A hole lies on a piece of outline when it passes the segment test of isOnPath with this
// tolerance on the cross product: the same rule the hole search of the stitch tool uses,
// so a hole counts as "on the seam" here exactly when it does there.
inline constexpr double kOnSegmentCross = 0.01;
// Ends of two shapes closer than this join them into one outline.
inline constexpr float kChainJoinMm = 0.01f;

// The rotation a new hole takes so that its blade length lies along `dir`: atan2 - 90
// degrees; for a vertical direction 0 (downwards) or 180 (upwards).
float holeRotationFromDirection(TPointF dir);

// The first straight piece of the shapes' outlines (in list order, each outline in its
// own drawing direction, curves flattened as for measuring) that holds `p`, with the unit
// direction of that piece. nullopt when no piece of non-zero length holds it.
struct TDirectionHit {
    TSV_Path* Shape = nullptr;
    TPointF Dir;
};
std::optional<TDirectionHit> segmentDirectionAt(const std::vector<TSV_Path*>& shapes, TPointF p);

// The holes of the document, in document order, that lie on visible layers and whose
// centre lies on one of `paths`, together with which paths hold a hole (HasHole[i] for
// paths[i], what the editor keeps in FTemp_HasStichingHole). A LINE, BEZIER or ARC with
// an end exactly at the hole's centre takes the hole alone: the hole sits at the joint of
// two seams, and only the first of them claims it. Otherwise every path the centre lies
// on is marked.
struct THolesOnPaths {
    std::vector<TSV_Path*> Holes;
    std::vector<bool> HasHole;
};
THolesOnPaths holesOnPaths(const TShapeList& doc, const std::vector<TSV_Path*>& paths);

// The shapes of the closed outline through `shape`, starting with it: an ELLIPSE is an
// outline by itself; a LINE, BEZIER or ARC is followed from end to end through the LINE,
// BEZIER and ARC shapes on visible layers whose ends meet there (within kChainJoinMm).
// Empty when the outline is open, or when any of its joints joins other than exactly
// two shapes, or for any other type.
std::vector<TSV_Path*> collectClosedChain(const TShapeList& doc, TSV_Path& shape);

// --- projection ----------------------------------------------------------------------------

// Where one hole of a source seam goes on the target seams.
struct TProjectedHole {
    const TSV_Path* Source = nullptr; // the hole projected
    TPointF Center;
    TPointF Dir;                // direction of the target seam there (or of the source seam)
    float RotationDeg = 0;      // holeRotationFromDirection(Dir)
    bool OnPairingLine = false; // false: the pairing line missed; nearest target end taken
};

// Projects each hole of `holes` from the `sources` onto the `targets`:
//  1. the direction t of the source piece through the hole (segmentDirectionAt); a hole
//     on no source piece is skipped;
//  2. the pairing line: a LINE through the hole along t turned by 90 degrees, reaching
//     `pairingHalfLength` to either side; it takes the layer of the source seam;
//  3. its meeting points with the targets, by the rules of the document's meeting points
//     (targets on hidden layers, or apart from it by independent layers, are left out;
//     none at all while `crossingsSuspended`); the one nearest to the hole wins, the
//     first of equal distances;
//  4. failing any, the nearest end among the targets' ends (for one target its end wins a
//     tie with its start; between targets the first wins). The ends are the outline's
//     first and last points, which for a LINE, BEZIER or ARC are its start and end;
//  5. the direction there is that of the target piece holding the point, else t.
// Empty when there is no target.
std::vector<TProjectedHole> projectHoles(const TShapeList& doc, const std::vector<TSV_Path*>& holes,
                                         const std::vector<TSV_Path*>& sources,
                                         const std::vector<TSV_Path*>& targets,
                                         double pairingHalfLength, bool crossingsSuspended);

// --- stretching ----------------------------------------------------------------------------

// One hole met by the walk along an outline, at walk length S from the walk's start.
struct TWalkedHole {
    TSV_Path* Source = nullptr;
    double S = 0;
};
struct TStretchWalk {
    std::vector<TWalkedHole> Holes; // in walk order
    double TotalLength = 0;         // length of the whole walk (the outline), mm
};

// Walks every shape of `shapes` once and collects the holes of `holes` met on the way.
//  - The first shape is shapes[0] walked forwards when `startWithFirst` (an ellipse that
//    forms the outline by itself); otherwise, with q = `from`, the shape whose start and
//    end are nearest to q together (first of equal sums), walked backwards when its start
//    is farther from q than its end. Each next shape is chosen by the same rule among
//    the shapes not yet walked, with q at the end of the last piece walked.
//  - Each straight piece a->b of a shape (curves flattened as for measuring) takes every
//    remaining hole whose centre lies on it, in order along the piece, at walk length
//    (length before the piece) + |m - a|. A hole is taken once, by the first piece that
//    holds it.
TStretchWalk walkOutline(std::vector<TSV_Path*> shapes, bool startWithFirst, TPointF from,
                         std::vector<TSV_Path*> holes);

// The straight row: holes spread by `ratio` along the walk and centred on a line of
// length TotalLength * ratio that starts at `origin` and runs in +x.
struct TStretchRow {
    TPointF LineStart;
    TPointF LineEnd;
    std::vector<TPointF> Centers; // one per walked hole, in walk order
};
TStretchRow layOutRow(const TStretchWalk& walk, double ratio, TPointF origin);

// Where the row goes: 10 mm below the drawing, at its left edge.
inline constexpr float kRowGapBelowDrawingMm = 10.0f;
// The bounding rectangle of every shape of the document as the exports take it: every
// control point and, for shapes other than LINE, every line and curve point of the
// outline. (0,0,0,0) for an empty document.
TRectF drawingBounds(TShapeList& doc);

// Colours of the walk marks: where the walk began and where it ended.
inline constexpr TAlphaColor kWalkStartColor = 0xFF90EE90; // light green
inline constexpr TAlphaColor kWalkEndColor = 0xFFFF0000;   // red

// True when `iron` can cut a hole: createStichPath builds nothing for a missing iron or
// an unknown blade type, and the commands must not add empty shapes.
bool canCutHoles(const TPrickingIron* iron);

} // namespace boxstitch

// The choices of the stretch-compensation dialog ("Stretch Compensation"), one instance
// for the run of the program so that the choice and the values carry over between uses.
// The window's dialog and the editor's input boxes both drive it:
//  - the three radio buttons: setChoice (the boxes follow: lengthEnabled, rateEnabled);
//  - the length box: a length shown in the box's unit (millimetres or inches), limited to
//    1 mm .. 10000 mm whichever unit is shown, initially 100 mm; the commands put the measured
//    length in with setLengthFromMm and read it back with lengthInMm, so the length is always taken
//    in millimetres whatever the unit shown;
//  - the ratio box: percent, -10 to 10, step 0.1, initially -1.5;
//  - Enter in a box evaluates its text as an expression ("." as decimal separator, two
//    decimals) and, when it reads, makes the result the box's value.
class TStretchCompensation {
public:
    enum class TChoice { NoAdjustment, UseLength, UseRatio };

    static constexpr double kMinLength = 1;
    static constexpr double kMaxLength = 10000;
    static constexpr double kDefaultLength = 100;
    static constexpr double kMinRate = -10;
    static constexpr double kMaxRate = 10;
    static constexpr double kDefaultRate = -1.5;
    static constexpr double kRateStep = 0.1;
    // Decimals of an evaluated expression.
    static constexpr int kExpressionDecimals = 2;

    TChoice choice() const { return FChoice; }
    void setChoice(TChoice c) { FChoice = c; }
    bool lengthEnabled() const { return FChoice == TChoice::UseLength; }
    bool rateEnabled() const { return FChoice == TChoice::UseRatio; }

    // Millimetres per unit of the length box: 1 for millimetres, 25.4 for inches. A change
    // converts the box, so it keeps the same length in the new unit.
    double unitMm() const { return FUnitMm; }
    void setUnitMm(double unitMm);

    // The length box's value in its unit, clamped to 1 mm .. 10000 mm as the box clamps.
    double lengthBoxValue() const { return FLength; }
    void setLengthBoxValue(double v);
    double lengthInMm() const { return FLength * FUnitMm; }
    void setLengthFromMm(double mm) { setLengthBoxValue(mm / FUnitMm); }

    double adjustRate() const { return FRate; }
    // Clamped to -10..10.
    void setAdjustRate(double percent);

    // Enter in the length or ratio box: the text's value, or false (value kept) when the
    // text is no expression.
    bool enterLengthText(const std::string& text);
    bool enterRateText(const std::string& text);
    // The value of an expression typed into a box, rounded to kExpressionDecimals.
    static std::optional<double> evaluateBoxText(const std::string& text);

    // The stretch ratio k for an outline of `totalLengthMm`: the actual length divided by
    // it, 1 + rate/100, or 1. A measured length of 0 cannot be scaled to any length; it
    // gives 1.
    double stretchRatio(double totalLengthMm) const;

private:
    TChoice FChoice = TChoice::NoAdjustment;
    double FUnitMm = 1;
    double FLength = kDefaultLength;
    double FRate = kDefaultRate;
};

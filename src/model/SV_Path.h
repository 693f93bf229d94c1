#pragma once

#include "infra/Guid.h"
#include "model/Geometry.h"
#include "model/PathData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// 32-bit ARGB colour, alpha in the top byte.
using TAlphaColor = uint32_t;

enum class TDashStyle : uint8_t {
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
    Custom = 5
};

class TPrickingIron; // owned by the pricking-iron groups; shapes only point at one

class TTextLayout;

// A record's selection flag. Every change of any record's flag takes a new number from
// one counter, so whoever keeps something worked out from the flags (the undo history's
// recorded selection, the command rules' selection) learns from version() alone, without
// a look at every record, that it still holds. A copy of a record is a new record and
// changes nothing; assigning a record over another changes its flag like any assignment.
class TSelectedFlag {
public:
    TSelectedFlag(bool value = false) : FValue(value) {}
    TSelectedFlag(const TSelectedFlag&) = default;
    TSelectedFlag& operator=(bool value) {
        if (value != FValue) {
            FValue = value;
            changed();
        }
        return *this;
    }
    TSelectedFlag& operator=(const TSelectedFlag& other) { return *this = other.FValue; }
    operator bool() const { return FValue; }
    // The number of the last change of any flag.
    static uint64_t version();

private:
    static void changed();
    bool FValue;
};

// The one record for every drawn thing: a line, cubic Bezier, circular arc, ellipse,
// dot, stitching hole, text converted to outlines or a free-form compound outline.
// It keeps both the defining values of its type (ends, centre, radius, sweep, control
// points, text and font) and the outline they produce as path data, so painting,
// hit testing, measuring and export work on `FData` alone while editing works on the
// defining values. The type is one of the names below; operations dispatch on it.
//
// Fields are public on purpose: the record is data plus its own operations, and the
// document, the files and the editor read and write it field by field. Whoever changes
// the geometry calls `resetBoundary` (every builder does) so the caches never outlive
// the path data they came from.
class TSV_Path {
public:
    static constexpr const char* kLine = "LINE";
    static constexpr const char* kBezier = "BEZIER";
    static constexpr const char* kArc = "ARC";
    static constexpr const char* kEllipse = "ELLIPSE";
    static constexpr const char* kDot = "DOT";
    static constexpr const char* kHole = "S_HOLE";
    static constexpr const char* kText = "TEXT";
    static constexpr const char* kOther = "OTHER";

    // Slope stored for a vertical LINE: 2^31, a marker rather than a slope.
    static constexpr float kVerticalSlope = 2147483648.0f;
    static constexpr TAlphaColor kDefaultThreadColor = 0xFFFFFFFF;

    TSV_Path(int APalletIdx, TAlphaColor AColor, float AThickness, TDashStyle ADash, int ID);

    TAlphaColor FColor;
    TDashStyle FDash;
    std::string FShapeType = kOther;
    TPointF FCenter;
    TPathData FData;
    float FRotation = 0;
    float FWidth = 0;
    float FHeight = 0;
    std::string FStitchType; // "D", "F", "L" or "R" for a hole
    bool FStitchInversed = false;
    TPointF FStartPt;
    TPointF FEndPt;
    TPointF FBezierCp2;
    TPointF FBezierCp1;
    float FThickness;
    const TPrickingIron* FPrickingIron = nullptr;
    int32_t FID;
    float FLine_param_a = 0;
    float FLine_param_b = 0;
    bool FIsVerticalLine = false;
    bool FIsHorizontalLine = false;
    float FSweepAngle = 0;
    float FStartAngle = 0;
    std::string FText;
    float FFontSize = 10;
    std::string FFontFamily = "Meiryo UI";
    std::string FName;
    TGuid FGUID;
    bool FIsBoundaryCalculated = false;
    TRectF FBoundaryCache;
    std::vector<TPointF> FControlPointsCache;
    int32_t FGroupID = 0;
    bool FIsSymmetryTarget = false;
    bool FIsDimensionLine = false;
    bool FShowArrowSt = false;
    bool FShowArrowEd = false;
    TPointF FStitchIn;
    TPointF FStitchOut;
    int32_t FPrevStitchID = -1;
    int32_t FNextStitchID = -1;
    int32_t FMandalaID = 0;
    int32_t FMandalaSectionID = 0;
    TPointF FMandalaCenter;
    int32_t FNumMandalaSections = 0;
    float FMandalaRotation = 0;
    int32_t FLayerID = 0;
    bool FShowBezierOffsetSupport = false;
    int32_t FPalletIndex;
    float FOpacity = 0.5f;
    float FTextStretch = 1;
    float FTextRadius = 0;
    TGuid FCatalogGUID;
    TAlphaColor FThreadColor = kDefaultThreadColor;
    float FCatalogRotation = 0;
    TPointF FCatalogScale{1, 1};

    // What an undo restore visits on every record it keeps sits side by side, so that it
    // reads a cache line or two of each instead of six: the selection, the editing state
    // a fresh copy starts without, and the undo bookkeeping.
    //
    // Undo bookkeeping: this record's copy in the last undo snapshot, valid while
    // FUndoDirty is false, so a snapshot can share it instead of copying the record.
    // Whoever changes the record marks it dirty (the editor's edit protocol does).
    mutable std::shared_ptr<const TSV_Path> FUndoTwin;
    TSV_Path* FTemp_OnPath = nullptr;
    TPointF FClickedPoint;
    // The twin's click point. The clicks set FClickedPoint without marking the record
    // changed, and a restore puts back what the twin holds; kept here, the restore need
    // not visit the twin of every record it keeps.
    mutable TPointF FUndoClickedPoint;
    // The record's position in the document when its twin was last confirmed (by a
    // snapshot or a restore); a snapshot checks it before it relies on it.
    mutable size_t FUndoPos = 0;
    TPointF FTemp_vector;
    int32_t FClickedPathIndex = 0;
    float FArrowLen = 1;
    TSelectedFlag FSelected = false;
    mutable bool FUndoDirty = true;
    bool FTemp_HasStichingHole = false;
    bool FExportStrokeDashToSVG = false;
    bool FIsManuallyClicked = false;
    bool FAlwaysShowStitchSimulator = false;

    bool isType(const char* type) const { return FShapeType == type; }

    // --- record ---
    // An exact twin, id and GUID included; editing state, arrow length, the SVG dash
    // flag and the caches start fresh. Callers adding the copy as a new shape give it a
    // new id with updateId.
    std::unique_ptr<TSV_Path> createCopy() const;
    // The record exactly as it is, caches and editing state included, and putting such a
    // state back: an abandoned edit returns the very same record to what it was, so
    // whoever holds it sees no difference.
    std::unique_ptr<TSV_Path> savedState() const {
        return std::unique_ptr<TSV_Path>(new TSV_Path(*this));
    }
    void restoreState(const TSV_Path& saved) { *this = saved; }
    void copyPalletValuesFrom(const TSV_Path& src);
    void updateId(int newId) { FID = newId; }
    void SetSelected(bool value) { FSelected = value; }
    void SetRotation(float value) { FRotation = value; }
    void clearTempParams();
    void resetBoundary();
    // Bounds of all path points (cached). With empty path data: the unnormalised
    // rectangle FStartPt..FEndPt, not cached. `SetStartEndCenter` stores the corners in
    // FStartPt/FEndPt and the mean of the points in FCenter.
    TRectF getBoundary(bool SetStartEndCenter = false);
    TPointF GetCenter();
    // Moves the path data so that the centre of its bounds is the origin; returns (0, 0).
    TPointF calcCenter();
    TRectF getMinMaxRect() const;
    std::vector<TPointF> getControlPoints(bool IncludeCenterForArc, bool forceEachPathPoints,
                                          bool DoBezierQuaters);
    bool isIdentical(const TSV_Path& p) const;
    bool fillPath() const;

    // --- builders (each resets the bounds, sets the type and rebuilds FData) ---
    void drawLinePath(TPointF st, TPointF ep);
    void drawBezierPath(TPointF st, TPointF cp1, TPointF cp2, TPointF ep);
    // `radius` holds the x and y radius (equal for a circular arc).
    void drawArcPath(TPointF center, TPointF radius, TPointF startPt, TPointF endPt,
                     float SweepAngle);
    void drawEllipsePath(TPointF center, float width, float height);
    void drawDotPath(TPointF center, float radius);
    // Makes the record a "TEXT": the outlines of `tx` in `family` at `fontSize` mm. Straight
    // text starts at `startPt`, centred on it vertically, each character's advance times
    // `stretch`, then turned by `rotationDeg` about the centre of its outline. With
    // `radius` > 0 the characters are set clockwise along a circle whose leftmost point is
    // `startPt` (starting `rotationDeg` further round), squeezed to one turn at most.
    // FWidth is the stretched sum of the character widths, FHeight the line height;
    // FStartPt is the caller's.
    void drawTextPath(const TTextLayout& layout, const std::string& tx, TPointF startPt,
                      float fontSize, float rotationDeg, const std::string& family, float radius,
                      float stretch);

    // --- path data operations ---
    void flattenAndClean(float flatness);
    void cleanPathData();
    std::vector<TInterval> getIntervals(bool DoReverse = false) const;
    void convertArcToBezier();
    std::vector<std::unique_ptr<TSV_Path>> splitArc();
    void reversePath();
    double findNearestBezierT(TPointF pt, TPointF& ActualPt) const;
    bool isOnPath(TPointF rp, int& intervalIdx, float Threshold = 0) const;
    bool inRange(TPointF rsp, TPointF rep, bool AllowPartial);
    bool isInRect(TPointF rp) const;
    bool isAPointInsideShape(TPointF pt);

    // --- measuring (along getIntervals: the outline flattened at 0.25 mm) ---
    void calcLineParam();
    float calcTotalLength() const;
    // Length from interval fromIndex to toIndex, both counted whole, walking by
    // `direction` (+1 or -1). NaN when the walk would pass the end of the list, except
    // for an ELLIPSE, whose walk wraps round.
    float calcLengthBetween(int fromIndex, int toIndex, int direction) const;
    float calcLengthFromAnIndex(int fromIndex, int direction) const;
    float calcLengthFromAPoint(TPointF fromPt, int direction) const;
    void getFirstTwoPoints(TPointF& pt1, TPointF& pt2) const;
    void getLastTwoPoints(TPointF& pt1, TPointF& pt2) const;

    // --- crossings ---
    // The bounds of the two shapes overlap or are less than 0.01 mm apart on every side.
    bool doesItIntersectWith(TSV_Path& tp);
    // Crossing point of the infinite lines through two LINE shapes; false when parallel.
    bool calcCrossPointWith(const TSV_Path& line2, float& x, float& y) const;

private:
    TSV_Path(const TSV_Path&) = default; // only createCopy and savedState copy
    TSV_Path& operator=(const TSV_Path&) = default;
};

// Moves a line, Bezier, arc or ellipse by d, rebuilt from its defining values so that
// its outline is what drawing it there gives. False, with nothing changed, for the other
// types (their moves need what only the editor knows: a dot's radius, a hole's iron).
bool translateCurve(TSV_Path& s, TPointF d);

// The flattening tolerance an arc of radius r is built with: finer for small radii so
// that tiny arcs keep their roundness.
float arcFlatness(float radius);

// Bezier curve functions on the four defining points, in double.
struct TBezierPoints {
    TPointF P0, P1, P2, P3;
};
// Arc length of the curve between parameters b and a (10-point Gauss-Legendre).
double bezierArcLength(const TBezierPoints& bz, double b, double a);
double bezierTotalLength(const TBezierPoints& bz);
// The curve point at arc length s from P0; `totalLength` receives the curve's length.
TPointF bezierPointAtDistance(const TBezierPoints& bz, double s, double* totalLength = nullptr);

// The segment test of isOnPath: the cross product within e, the projection on the segment.
bool pointOnSegment(TPointF a, TPointF b, TPointF p, double e);

// Values a new shape takes from the current line type.
struct TLineValues {
    int PalletIndex = 0;
    TAlphaColor Color = 0xFF000000;
    float Thickness = 0.1f;
    TDashStyle Dash = TDashStyle::Solid;
};

// The look of a shape, for the shapes made from it.
inline TLineValues lineValuesOf(const TSV_Path& s) {
    return {s.FPalletIndex, s.FColor, s.FThickness, s.FDash};
}

// Bezier curves approximating the elliptic arc about `center` whose axes end at p1 and
// p2, sweeping `sweepRad` from `startRad`. Each new curve takes `lv` and an id from
// `nextId`. A full ellipse is (c, c + (a, 0), 2*pi, 0, c + (0, b)), which gives four curves.
template <class NextId>
std::vector<std::unique_ptr<TSV_Path>> ellipseToBeziers(TPointF center, TPointF p1, double sweepRad,
                                                        double startRad, TPointF p2,
                                                        const TLineValues& lv, NextId&& nextId);
struct TBezierPiece {
    TPointF St, Cp1, Cp2, Ep;
};
std::vector<TBezierPiece> ellipseArcPieces(TPointF center, TPointF p1, double sweepRad,
                                           double startRad, TPointF p2);

template <class NextId>
std::vector<std::unique_ptr<TSV_Path>> ellipseToBeziers(TPointF center, TPointF p1, double sweepRad,
                                                        double startRad, TPointF p2,
                                                        const TLineValues& lv, NextId&& nextId) {
    std::vector<std::unique_ptr<TSV_Path>> out;
    for (const TBezierPiece& pc : ellipseArcPieces(center, p1, sweepRad, startRad, p2)) {
        auto bz =
            std::make_unique<TSV_Path>(lv.PalletIndex, lv.Color, lv.Thickness, lv.Dash, nextId());
        bz->drawBezierPath(pc.St, pc.Cp1, pc.Cp2, pc.Ep);
        out.push_back(std::move(bz));
    }
    return out;
}

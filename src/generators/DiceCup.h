#pragma once

#include "generators/Parameters.h"
#include "model/SV_Path.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The dice cup designer: the pattern of a stitched leather cup shaped as a truncated
// cone - the side panel developed flat (an annular sector, or a rectangle for a straight
// cylinder), the round bottom, and the stitching lines of every seam.
struct TDiceCupInput {
    float TopDiameter = 60;        // Dt, inside
    float BottomDiameter = 50;     // Db, inside
    float CupHeight = 90;          // h
    float LeatherThickness = 2;    // t, of the side
    float BottomStitchOffset = 3;  // sb: the bottom piece's stitching line from its edge
    float CompensationFactor = 58; // f, %: where the neutral line lies in the thickness
    float LowerStitchOffset = 3;   // sd: the side's lower stitching line from its edge
    float SideSeamOffset = 2.5f;   // ss: the side seam's stitching lines from the edges
    bool StitchTopRim = true;      // holes along the upper stitching line too
    float UpperStitchOffset = 3;   // st: the side's upper stitching line from its edge
    bool operator==(const TDiceCupInput&) const = default;
};

const std::vector<TParameter<TDiceCupInput>>& diceCupParameters();

// A frustum's side developed flat: an annular sector.
struct TFrustumDevelopment {
    double largeRadius = 0, smallRadius = 0, frustumHeight = 0, slantHeight = 0;
    double outerRadius = 0, innerRadius = 0, angleRad = 0, angleDeg = 0;
    double outerCircumference = 0, innerCircumference = 0;
};
// Empty, with the reason in `error`, when a value is not positive or the diameters are
// equal (a cylinder develops into a rectangle).
std::optional<TFrustumDevelopment> developFrustum(double height, double diameter1, double diameter2,
                                                  std::string* error = nullptr);
// The sector as SVG path text: along the outer arc from angle 0 to `angleDeg`, in along
// the radius, back along the inner arc and closed. Throws std::invalid_argument for radii
// or angles that make no sector.
std::string annularSectorPath(double allowance, double angleDeg, double innerRadius,
                              double outerRadius);

// The cup's pattern at its own origin: the bottom disc at the left, its top at y = 0, the
// side panel 4 mm right of it with its top level. Shapes have no id yet; `Stitching` ones
// are meant for the stitching-line type, the others for the current line type.
struct TDiceCupPattern {
    std::vector<std::unique_ptr<TSV_Path>> Outline;
    std::vector<std::unique_ptr<TSV_Path>> Stitching;
    // Into Stitching: the lower and upper stitching lines of the side, the bottom's
    // stitching circle.
    size_t LowerStitch = 0, UpperStitch = 0, BottomStitch = 0;
    // The side seam's corners on the stitching lines: A and B on the lower line (A at the
    // sector's far radius), C and D on the upper, B-C and A-D the seams.
    TPointF A, B, C, D;
    // The bottom's stitching circle is pricked from here (its rightmost point).
    TPointF BottomStitchStart;
    // The side's lower edge (the one sewn to the bottom) and its length.
    double LowerEdgeLength = 0;
    bool Cylinder = false;
};
// `markLength`: the distance marks' length across the stitching lines.
TDiceCupPattern makeDiceCup(const TDiceCupInput& in, double markLength = 3);
std::optional<std::string> checkDiceCup(const TDiceCupInput& in);

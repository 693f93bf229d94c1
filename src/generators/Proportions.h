#pragma once

#include "generators/Parameters.h"
#include "model/SV_Path.h"

#include <memory>
#include <vector>

// Guides of classic proportions, as the shapes they are made of (no ids, no line type
// yet; the caller joins them into one template it can move over a design).

// The guides' one input, for the command line.
struct TGuideInput {
    float ShortSide = 50; // mm
};
const std::vector<TParameter<TGuideInput>>& guideParameters();

// The golden ratio guide: ten squares of a golden rectangle, each with its quarter
// arc, the first of side `shortSide` spanning (0, 0) to (shortSide, -shortSide), each next
// one 1/phi of the last. 50 shapes: per square the arc and four sides.
std::vector<std::unique_ptr<TSV_Path>> goldenRatioGuide(double shortSide);

// The white-silver ratio guide (1 : sqrt 2): ten rectangles, each halving the last, each
// with its diagonal; the first is shortSide / sqrt 2 by shortSide with its corner at the
// origin. 50 lines.
std::vector<std::unique_ptr<TSV_Path>> whiteSilverRatioGuide(double shortSide);

// A golden spiral grown from an arc: ten quarter arcs, the first about the arc's centre
// from its start with its radius, turning the way its sweep turns, each next radius
// 1/phi of the last. The arcs take `arc`'s look.
std::vector<std::unique_ptr<TSV_Path>> goldenSpiral(const TSV_Path& arc);

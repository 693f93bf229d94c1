#pragma once

#include "generators/Parameters.h"
#include "model/SV_Path.h"

#include <memory>
#include <vector>

// The watch band wizard: the lengths of a two-piece strap from the wearer's wrist and
// the watch, and the long piece (the one with the adjusting holes) as a drawing.
struct TWatchBandInput {
    float WatchLength = 44;  // the watch body from lug end to lug end, mm
    float LugWidth = 24;     // between the watch's lugs, where the strap starts
    float BuckleWidth = 18;  // inside the buckle, where the strap ends
    float BuckleLength = 10; // inside the buckle, along the strap
    float WristLength = 185; // wrist circumference
    bool operator==(const TWatchBandInput&) const = default;
};

const std::vector<TParameter<TWatchBandInput>>& watchBandParameters();

// What "Calculate" works out (mm).
struct TWatchBandSizes {
    double APlusB = 0;             // both strap pieces together
    double ALength = 0;            // the buckle-side piece
    double BLengthCenter = 0;      // the hole-side piece up to its middle hole
    double BLengthEnd = 0;         // the hole-side piece to its tip
    double YCenter = 0;            // half the lug width: the strap's middle line
    double EndTaperLength = 23;    // the pointed tip
    double CenterToEndLength = 55; // from the middle hole to the tip
    double TotalLength = 0;        // watch and strap round the wrist
};
TWatchBandSizes calculateWatchBand(const TWatchBandInput& in);

// The long strap piece as shapes, x along the strap from the lug end, y across it: the
// outline, five adjusting holes 7 mm apart (dots), the turn-over for the spring bar, and
// the fold lines and the centre line in line type entry 5 (FPalletIndex 4); the rest
// carry FPalletIndex 0. The shapes have no id yet. Always from a fresh calculation of
// `in`, so the drawing matches the boxes as they are.
std::vector<std::unique_ptr<TSV_Path>> makeWatchBand(const TWatchBandInput& in);

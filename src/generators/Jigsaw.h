#pragma once

#include "generators/Parameters.h"
#include "model/SV_Path.h"

#include <cstdint>
#include <memory>
#include <vector>

// The jigsaw generator: the cutting lines of a puzzle of square pieces, a grid of
// horizontal and vertical edges, each with one knob on a neck pointing to one side or
// the other. The same seed gives the same puzzle on every machine.
struct TJigsawInput {
    float PieceLength = 30; // mm
    int PiecesX = 2, PiecesY = 2;
    int32_t Seed = 65535;
    // The puzzle's outer edges as straight lines.
    bool FlatEdge = true;
    // Each row and each column as one outline of straight pieces instead of a group of
    // lines, curves and arcs.
    bool FlattenPath = false;
    bool operator==(const TJigsawInput&) const = default;
};

const std::vector<TParameter<TJigsawInput>>& jigsawParameters();

// The pseudo-random numbers of the puzzle: a 32-bit linear congruential generator
// (multiplier 134775813, increment 1) that fixes every bit of the sequence, so a seed
// typed on one machine gives the same knobs on another.
class TJigsawRandom {
public:
    explicit TJigsawRandom(int32_t seed) : FState(uint32_t(seed)) {}
    // Uniform in [0, 1).
    double real() {
        step();
        return double(FState) / 4294967296.0;
    }
    // Uniform in 0 .. n - 1.
    uint32_t below(uint32_t n) {
        step();
        return uint32_t((uint64_t(FState) * n) >> 32);
    }

private:
    void step() { FState = FState * 134775813u + 1u; }
    uint32_t FState;
};

// One edge of a piece from (0, 0) to (L, 0), or to (0, L) when vertical: the curve up to
// the knob's neck, the knob (an arc) and the curve from the other neck to the end. The
// knob's neck angles come from `random`, as does the side the knob points to.
struct TJigsawEdge {
    std::unique_ptr<TSV_Path> Bezier1, Loop, Bezier2;
    float NeckAngle1 = 0, NeckAngle2 = 0; // degrees
};
TJigsawEdge makeJigsawEdge(float length, bool vertical, TJigsawRandom& random);

// The puzzle's shapes, rows first (top to bottom), then columns (left to right), each
// list one row or column of edges: lines, curves and arcs, or one "OTHER" outline per list
// with FlattenPath. Its top-left corner lies at the origin. The shapes have no id and
// line type yet: the caller gives them its own.
struct TJigsawPuzzle {
    std::vector<std::vector<std::unique_ptr<TSV_Path>>> Lists;
};
TJigsawPuzzle makeJigsaw(const TJigsawInput& in);

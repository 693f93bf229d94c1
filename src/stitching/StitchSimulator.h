#pragma once

#include "document/ShapeList.h"

#include <utility>
#include <vector>

// The sewing order of stitching holes and the simulated thread drawn along it.
//
// Each hole names the hole before and after it on its thread by id (FPrevStitchID,
// FNextStitchID, -1 for none). Links are ids, not pointers, so they survive undo, which
// replaces every record. Nothing here assumes the links are mutual: files, manual
// linking and partial repairs all leave one-way links behind, and the simulator must
// still end on every one of them.

// What the canvas shows of the thread: the switches of the stitch panel and the
// thread's look. The simulator itself draws nothing; it says what to draw.
struct TStitchDisplay {
    // "Show Stitches": every linked hole shows its thread. Off, only holes whose own
    // FAlwaysShowStitchSimulator is set do.
    bool ShowStitchPattern = false;
    // "Even" and "Odd": the stitches counted 2, 4, ... and 1, 3, ... along each thread.
    bool ShowEven = true;
    bool ShowOdd = true;
    float Thickness = 3.0f; // thread line width in canvas units
    float Opacity = 1.0f;
    // While the next hole is chosen by hand every stitch gets an arrow head at its end,
    // so the user sees which way the thread runs.
    bool Arrows = false;
};

// One stitch: a straight piece of thread from hole FromId to its neighbour ToId.
struct TThreadSegment {
    TPointF From;
    TPointF To;
    TAlphaColor Color = 0xFFFFFFFF; // the thread colour of the hole it starts at
    float Thickness = 3.0f;
    float Opacity = 1.0f;
    bool Arrow = false; // arrow head at To
    int FromId = -1;
    int ToId = -1;
    int StitchNo = 0; // 1 for the first stitch of its thread (the even/odd count)
};

// One thread as it was walked: from a hole without a previous hole (or from anywhere
// on a ring), following the links.
struct TSimulatedThread {
    int StartId = -1;
    // The walk came back to a hole it had already passed: a closed ring of thread.
    bool IsRing = false;
    // Holes walked, including the last one that has no further neighbour.
    int HoleCount = 0;
    // The stitches drawn, in walking order; the even/odd filter and hidden layers leave
    // gaps, so this may hold fewer than HoleCount - 1 (or HoleCount on a ring).
    std::vector<TThreadSegment> Segments;
};

struct TStitchSimulation {
    std::vector<TSimulatedThread> Threads;
    // Every stitch of every thread, in drawing order.
    std::vector<TThreadSegment> segments() const;
};

// The threads of the document's holes as the canvas draws them after the shapes.
// A hole takes part when it is shown (ShowStitchPattern, or its own always-show flag)
// and has a link. A stitch starting at a hole on a hidden layer is not drawn, but the
// thread goes on through it, so a hidden hole never splits a thread in two.
TStitchSimulation simulateStitches(const TShapeList& doc, const TStitchDisplay& display);

// The thread points joined between two neighbouring holes: of (p.out, n.in),
// (p.in, n.out), (p.in, n.in), (p.out, n.out) the closest pair, the first on a tie.
// Which end of a hole the thread uses depends on the side the neighbour lies on, so
// holes laid in either direction sew the same way.
std::pair<TPointF, TPointF> threadPointsBetween(const TSV_Path& p, const TSV_Path& n);

// The nearest-neighbour sewing order of `holes`: first the hole nearest to `start`,
// then again and again the remaining hole nearest to the last one. Distances are between
// centres; ties go to the earlier hole in `holes`. Quadratic in the number of holes,
// which stays in the low thousands for one selection.
std::vector<TSV_Path*> nearestNeighbourOrder(const std::vector<TSV_Path*>& holes, TPointF start);

// Makes `order` one thread: the first hole has no previous hole, each following hole
// comes after the one before it, and the last has no next hole. Only the listed holes
// change. Returns whether any link changed.
bool linkAsThread(const std::vector<TSV_Path*>& order);

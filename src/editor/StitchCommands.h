#pragma once

#include "editor/SV_Editor.h"
#include "stitching/HoleLaying.h"
#include "stitching/PrickingIron.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The stitch tool: lays stitching holes with the chosen pricking iron around a closed
// outline (one click), along the shortest connected route between two clicked points, or
// one press of the iron at a time. The mouse code hands it points in millimetres, already
// snapped; everything here works on the session's document through the edit protocol.
//
// Holes are added with addShape on the active layer (they take no part in meeting
// points), are never laid twice at one place (a hole within half a pitch counts as there),
// and are linked into the thread after the last hole laid when they are close enough.
// Every operation that lays holes ends with exactly one undo snapshot; a click that
// cannot prick reports through the prompts and changes nothing.
class TStitchCommands {
public:
    explicit TStitchCommands(TSV_Editor& ed);
    TStitchCommands(const TStitchCommands&) = delete;
    TStitchCommands& operator=(const TStitchCommands&) = delete;

    // actDeleteStitchingHolesOnSelectedPaths, actCountNumOfStitchingHolesOnSelectedPaths.
    void registerActions(TCommandTable& actions);

    // --- tool state ---
    bool FIsStitchTool = false;
    bool FIsInvertedStitchMode = false; // "Reverse": inversion flag of new holes
    int FStitchingCount = 0;            // clicks of the running sequence; 0 = none
    TPointF FStitchRealOrigin;
    TPointF FStitchRealLastPos; // centre of the last hole of the sequence (at first the origin)
    TPointF FStitchNextPos;     // one pitch beyond the reach of the last press
    TPointF FStitchLastDirection;
    bool FSkipFirstStitch = false; // a hole already stands at the sequence's origin
    const TPrickingIron* FSelectedPrickingIron = nullptr;
    int FSelectedNumOfBlades = 1;
    int FNextHoleCnt = 1; // reach of the next press, in pitches
    // Where the next press may go: the reach circle's crossings with the drawing. FPath2
    // is the shape crossed; FPath1 is not used.
    std::vector<TIntersection> FStitchIntersections;
    // The last hole laid by any mode, by id: undo replaces every record, and a stale id
    // simply finds nothing, where a pointer would dangle.
    int FLastStitchId = -1;

    // --- option panel ---
    // rbFixedPitch / rbAutoPitchAdjust / rbSetNumOfHoles.
    TPitchMode FPitchMode = TPitchMode::Auto;
    double FFixedPitchMm = 4;       // nbFixedPitchLen1, in mm
    int FNumOfStitchingHoles = 10;  // nbNumOfStitchingHoles, 3..1000
    bool FReduceOneBlade = true;    // chkReduceOneBlade
    std::string FNumOfStitchesText; // lblNumOfStitches
    std::string FLengthText;        // lblLength

    // The default pitch mode, the automatic pitch's search and the length unit of the
    // texts are the session's options (TSV_Editor::FOptions).

    // The pitch of the last pricking and its step count (outline or route).
    double FLastPitch = 0;
    int FLastSteps = 0;

    // A point counts as a shape's end, or as one of the offered points, this close.
    static constexpr float kPointMatchMm = 0.02f;
    // Without a hit test installed, a click hits a line this close to it (scripts and
    // tests give exact points).
    double FPickToleranceMm = 0.05;
    // The canvas's hit test (pixel tolerance at the current zoom, nearest shape first);
    // the window's mouse code installs it so a click beside a line picks that line.
    std::function<std::vector<TSV_Path*>(TPointF)> FHitTest;

    // --- panel setters ---
    // The iron and blade count chosen in the tree: the pitch box takes the iron's pitch,
    // and the reach of the next press is recomputed.
    void setPrickingIron(const TPrickingIron* iron, int numOfBlades);
    void setReduceOneBlade(bool value);
    // The pitch box's range. The setter raises a smaller pitch to the minimum; an iron's
    // pitch above the maximum is kept.
    static constexpr double kMinFixedPitchMm = 0.5;
    static constexpr double kMaxFixedPitchMm = 100;
    void setFixedPitch(double mm);
    // 3..1000; choosing a number switches to the number-of-holes mode.
    void setNumOfStitchingHoles(int n);
    // The radio buttons as the options set them: at start and when the options change.
    void applyDefaultPitchMode() {
        FPitchMode = FEd.FOptions.FIsFixedPitchDefault ? TPitchMode::Fixed : TPitchMode::Auto;
    }

    // --- clicks ---
    // The tool's click as the mouse code delivers it: a first click on one line of a
    // closed outline (or an ellipse) pricks the outline; a first click at a shape's end
    // starts a sequence; later clicks prick the route to a network vertex or press the
    // iron towards an offered point. Anything else does nothing. True when it acted.
    bool handleStitchClick(TPointF p, bool shift = false);
    // Pricks the closed outline through the one line under p (or the ellipse).
    bool clickOutline(TPointF p);
    // Starts a sequence at p, or, with one running, pricks the route from it to p.
    bool routeClick(TPointF p);
    // Starts a sequence at p, or, with one running, presses the iron towards the offered
    // point p. Shift leaves out the press's first hole.
    bool pressClick(TPointF p, bool shift = false);
    // Ends the running sequence (the tool was left or Escape pressed).
    void cancelSequence();

    // What the canvas draws while the pointer moves in a sequence; nothing is created.
    struct TPressPreview {
        static constexpr TAlphaColor kReachColor = 0xFFADFF2F; // green-yellow
        std::vector<std::shared_ptr<TSV_Path>> Holes;
        TPointF ReachCentre;
        double ReachRadius = 0;
        // The pieces of the route from the origin to p when p is a network vertex.
        std::vector<std::shared_ptr<TSV_Path>> Route;
    };
    TPressPreview pressPreview(TPointF p, bool shift = false);

    // Recomputes the reach of the next press and the offered points.
    void updateNextPress();

    // --- queries ---
    // The shapes of the closed outline through `shape` in walking order, the shape
    // first; empty when an end joins other than exactly two shapes.
    std::vector<TSV_Path*> collectClosedChain(TSV_Path& shape);
    // A stitching hole of the active layer whose centre is closer than `distance`.
    TSV_Path* findHoleNear(TPointF p, double distance);
    // The visible holes whose centre lies on a selected path (within 0.01 mm); shows
    // their number in the result text.
    std::vector<TSV_Path*> holesOnSelectedPaths();
    // The outline of shapes as the walks see it: their pieces as measured.
    static TLayPath layPathOf(const std::vector<TSV_Path*>& shapes);

    // --- commands ---
    void actDeleteStitchingHolesOnSelectedPathsExecute();
    void actCountNumOfStitchingHolesOnSelectedPathsExecute();

private:
    double pitchMm() const { return FFixedPitchMm; }
    // The reach of a press is measured with the iron's own pitch: its blades stand that
    // far apart whatever the pitch box says. Without an iron, the pitch box.
    double reachPitchMm() const {
        return FSelectedPrickingIron ? double(FSelectedPrickingIron->FPitch) : FFixedPitchMm;
    }
    // The search options with progress reported through the prompts.
    TAutoPitchOptions autoPitchWithProgress() const;
    std::vector<TSV_Path*> shapesUnder(TPointF p);
    bool isEndPointOfAnyShape(TPointF p) const;
    bool isCandidate(TPointF p) const;
    bool hasIron();
    void startSequence(TPointF p);
    // Creates a hole unless one is within half the pitch; links it after the last hole.
    TSV_Path* createHole(TEdit& edit, TPointF centre, TPointF direction, double pitch);
    void linkToLastStitch(TEdit& edit, TSV_Path& hole, double pitch);
    // One press towards t; true when a hole was created.
    bool pressIron(TEdit& edit, TPointF t, bool shift);
    // The route to z as pieces in walking order; empty when z is no vertex.
    std::vector<std::shared_ptr<TSV_Path>> routePieces(TPointF z, double* length);
    bool prickRoute(TPointF z, const std::vector<std::shared_ptr<TSV_Path>>& pieces, double length);
    std::string lengthText(double mm) const;

    TSV_Editor& FEd;
};

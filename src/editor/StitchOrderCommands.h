#pragma once

#include "editor/SV_Editor.h"
#include "stitching/IronToolbox.h"
#include "stitching/StitchSimulator.h"

#include <chrono>
#include <functional>

// The sewing order of the stitching holes and the stitch simulator's switches: the
// nearest-neighbour repair, linking holes by hand one click at a time, cutting a thread,
// the per-hole always-show flag and thread colour, and what the canvas draws of the
// thread. Also the rebuild of the holes when the pricking-iron toolbox closes.
//
// Links are changed through the session's edit protocol like any other field, so undo
// brings them back; each command that changes a link or a hole takes exactly one
// snapshot, and one that finds nothing to change takes none. Switching the simulator,
// the even/odd filter and the thread width are view state and take none.
class TStitchOrderCommands {
public:
    using TClock = std::chrono::steady_clock;

    explicit TStitchOrderCommands(TSV_Editor& ed);
    TStitchOrderCommands(const TStitchOrderCommands&) = delete;
    TStitchOrderCommands& operator=(const TStitchOrderCommands&) = delete;

    // actShowHideStitchingSimulator, actToggleAlwaysShowStitchSimulator,
    // actChangeThreadColor, actFixStitchingOrder, actSelectNextStitchingHole,
    // actEndsStitchHere.
    void registerActions(TCommandTable& actions);

    // --- display settings (the options and the stitch panel's check boxes) ---
    bool FShowStitchPattern = false; // "Show Stitches"; the display always starts off
    bool FShowEvenStitches = true;   // "Even"
    bool FShowOddStitches = true;    // "Odd"
    float FStitchThickness = 3.0f;   // thread width, 1 to 5
    float FStitchOpacity = 1.0f;

    // "Show Stitches" and everything else that switches the display. The holes stay
    // visible and clickable (the painter dims them under the thread). No snapshot.
    void setShowStitchPattern(bool on);
    // "Even" and "Odd": which stitches of each thread are drawn. No snapshot.
    void setShowEvenStitches(bool on);
    void setShowOddStitches(bool on);
    // F6: toggles the display. Keyboard repeat would flicker it, so a second toggle
    // within kToggleRepeatGuard of the last one is ignored.
    void actShowHideStitchingSimulatorExecute();
    static constexpr std::chrono::milliseconds kToggleRepeatGuard{400};
    // The clock of that guard; tests set their own.
    std::function<TClock::time_point()> FNow = [] { return TClock::now(); };

    // Keys while the display is on: "+" / "-" change the thread width by one within 1..5;
    // "=" cycles both -> odd only -> even only -> both.
    void changeStitchThickness(int delta);
    void cycleEvenOddFilter();

    // Whether the canvas calls simulatorSegments at all: the display is on or some hole
    // always shows its thread.
    bool simulatorShown() const;
    // The thread the canvas draws after the shapes, with the display's switches; arrow
    // heads while holes are linked by hand.
    TStitchSimulation simulatorSegments() const;
    TStitchDisplay display() const;

    // --- commands on the selected holes ---
    // Inverts the always-show flag of every selected hole and recounts the document's
    // always-shown holes.
    void actToggleAlwaysShowStitchSimulatorExecute();
    // Asks for a colour (preset: the first selected hole's thread colour that is not the
    // default) and gives it to every selected hole. Nothing is asked without a selected
    // hole; a cancelled choice or the same colour everywhere changes nothing.
    void actChangeThreadColorExecute();
    // Links the selected holes into one thread by nearest neighbour, starting with the
    // hole nearest to the mouse position (the session's FMousePos).
    void actFixStitchingOrderExecute();
    // Cuts the thread after every selected hole.
    void actEndsStitchHereExecute();

    // --- linking by hand ---
    // Enters the mode: the display goes on and the first selected hole becomes the hole
    // the next click links to.
    void actSelectNextStitchingHoleExecute();
    // A click on `hole` in the mode links it to the last hole (after it, or before it
    // when the last hole already has a next but no previous hole) and makes it the last
    // hole. False, and nothing happens, outside the mode or for a shape that is no hole
    // of the document.
    bool selectNextStitchingHoleClick(TSV_Path& hole);
    // Escape.
    void leaveSelectNextStitchingHoleMode();
    bool FSelectNextStitchingHoleMode = false;
    // The hole the next click links to, by id (undo replaces records; a stale id simply
    // finds nothing). It is the same "last hole" that laying holes continues the thread
    // from, so the session points it at the stitch tool's field with shareLastStitchWith.
    int lastStitchId() const { return *FLastStitchId; }
    void shareLastStitchWith(int& lastStitchId) { FLastStitchId = &lastStitchId; }
    // The banner of the mode.
    std::string modeBannerText() const;

    // --- the pricking-iron toolbox has closed ---
    // With OK the selected holes take the chosen iron and "Reverse Blade"; when the groups
    // changed every hole is rebuilt from its own iron. One snapshot when any hole changed.
    // Returns whether the tree of irons must be refilled (the groups changed).
    bool afterPrickingIronToolbox(const TIronToolboxResult& result);

private:
    // The selected holes in document order (all of them: holes are not mandala members
    // that one representative would stand for).
    std::vector<TSV_Path*> selectedHoles() const;
    TSV_Path* holeById(int id) const;
    // Recomputes the thread points of the hole; true when they moved.
    bool refreshThreadPoints(TEdit& edit, TSV_Path& hole);

    TSV_Editor& FEd;
    int FOwnLastStitchId = -1;
    int* FLastStitchId = &FOwnLastStitchId;
    TClock::time_point FLastToggle{};
    bool FToggledOnce = false;
};

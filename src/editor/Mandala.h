#pragma once

#include "model/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TCommandTable;
class TEdit;
class TPaintContext;
class TSV_Editor;
class TSV_Path;

// --- section geometry: pure functions, angles in degrees -----------------------------------

// The plane about a centre cut into `n` equal sections; boundary i lies at i * 360 / n + rho.
double mandalaBoundaryAngle(int i, int n, double rho);
// The section of `p`: the first boundary pair i, i + 1 whose directions both lie within
// one section's angle of p; n - 1 when none does.
int mandalaSectionOf(TPointF p, TPointF centre, int n, double rho);
// `p` turned from section `from` into section `to`.
TPointF mandalaRotate(TPointF p, TPointF centre, int n, int from, int to);
// `p` reflected across the bisector of section `s` (the line through the centre at
// (s + 1/2) * 360 / n + rho), which every section has, two sections included.
TPointF mandalaMirror(TPointF p, TPointF centre, int n, int s, double rho);
// The shapes drawing repeats round the sections: lines, Beziers, arcs and ellipses.
bool repeatsInMandala(const TSV_Path& shape);
// The point whose section decides where a shape lies: the start of a line, Bezier or arc,
// the centre of the bounds of anything else.
TPointF mandalaReferencePoint(const TSV_Path& shape);
// The guide circles' radii (before the multiplier) from the template text: items
// separated by blanks or commas, read with "." as the decimal separator whatever the
// system's settings, unreadable or non-positive items skipped; with `relative` each
// radius is the running total.
std::vector<double> mandalaCircleGuides(const std::string& text, bool relative);

// The Mandala tab and mandala mode's state (window state: not kept in the project).
struct TMandalaSettings {
    bool Mode = false;
    bool SkipIntersections = false;
    TPointF Center;
    int Sections = 6; // 2..36
    float Rotation = 0;
    std::string CircleTemplate = "5 10 10 15 20 30";
    float CircleFactor = 1;
    bool RelativeDiameter = true;
    bool CenterChangeMode = false;
    float SectionLength = 1000; // mm, the painted section lines
};

// Mandala mode: whatever is drawn in one section is repeated in all of them, and the
// copies form a set (FMandalaID) that stays one thing. Drawing tools hand their shapes to
// makeSet while the mode is on; every edit that changes a member rebuilds the rest of its
// set once, through the edit it belongs to (an edit hook), so a move, a drag, a line type,
// an offset or an undo reach every member in one undo step.
class TMandalaCommands {
public:
    explicit TMandalaCommands(TSV_Editor& ed);
    TMandalaCommands(const TMandalaCommands&) = delete;
    TMandalaCommands& operator=(const TMandalaCommands&) = delete;

    // actMirrorMandalaItem (Ctrl+Y), actSetAsMandalaCenter, the crossing buttons.
    void registerActions(TCommandTable& actions);

    TMandalaSettings FSettings;
    // The guide radii in mm (template and multiplier applied); readCircleTemplate updates.
    std::vector<double> FGuides;
    void readCircleTemplate();

    // Switches the mode; switched on with the centre outside the view, the view moves to
    // scale 3 with the centre in its middle.
    void setMode(bool on);
    bool isOn() const { return FSettings.Mode; }

    // Makes the set of `drawn` (a line, Bezier, ellipse, arc or outline just built, not
    // in the document) through `edit`: n members on the active layer, the one in the
    // section where it was drawn selected when `select`. A circle about the centre becomes
    // n arcs of one section each. Returns the member in the drawn section.
    TSV_Path* makeSet(TEdit& edit, std::shared_ptr<TSV_Path> drawn, bool select);
    // While a tool builds one figure from several shapes (a rectangle's sides, an
    // ellipse's quarters) they are all turned by the section of this point, so the
    // figure keeps its shape.
    std::optional<TPointF> FFigureReference;

    // Every other member of `member`'s set rebuilt from it, through `edit`.
    void updateSet(TEdit& edit, TSV_Path& member);
    // While a drag holds its edit open the sets follow it live: each set of `moved` once.
    void follow(TEdit& edit, const std::vector<TSV_Path*>& moved);
    // `copy` (just added, a copy of a member) becomes a set of its own: a new set id, the
    // section its place lies in, and the other members made round it.
    void adoptAsNewSet(TEdit& edit, TSV_Path& copy);

    // Selecting a member continues its set's pattern: its centre, count and angle.
    void memberSelected(const TSV_Path& member);

    // Ctrl+Y: each selected set mirrored across its section's bisector into a new set.
    void actMirrorMandalaItemExecute();
    // The crossing buttons.
    void recalcIntersections();
    void clearIntersections();

    // The snap points of the guides: every guide circle at every boundary and middle.
    std::vector<TPointF> guideSnapPoints() const;
    // The guides: section lines and circles (painting step of the session).
    void paintGuides(TPaintContext& c) const;

private:
    std::shared_ptr<TSV_Path> copyInto(const TSV_Path& src, int from, int to, TPointF centre,
                                       int n) const;

    TSV_Editor& FEd;
    bool FInUpdate = false;
};

#pragma once

#include "generators/Parameters.h"
#include "model/PathData.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The box joint generator: the six flat panels of a rectangular box whose edges interlock
// with finger joints, laid out as an unfolded net, as three sets of outlines (cut, score
// and engrave lines) ready for a laser cutter. Everything here is arithmetic on the
// input; the dialog only edits a TBoxJointInput and shows what makeBoxJoint gives.
//
// Lengths are millimetres, in drawing coordinates (x right, y down). Panels are indexed
// Bottom 0, Right 1, Front 2, Back 3, Left 4, Top 5.
enum class TBoxPanel { Bottom = 0, Right = 1, Front = 2, Back = 3, Left = 4, Top = 5 };
enum class TBoxLid { None = 0, Lid = 1, Sliding = 2 };

struct TBoxJointInput {
    // Outer dimensions.
    float BoxWidth = 45, BoxHeight = 50, BoxDepth = 60;
    // Finger width, and how far fingers stand out beyond the mating board.
    float PinWidth = 5, PinOverhang = 0;
    // How far the bottom sits above the walls' lower edge: 0 joins it with fingers and
    // notches, more sets its fingers into rectangular slots in the walls.
    float BottomOffset = 0;
    // Board thickness per panel, in TBoxPanel order.
    std::array<float, 6> PanelThickness{3, 3, 3, 3, 3, 3};
    // Laser kerf: every cut edge moves out by it, fingers grow and notches shrink by it.
    float Kerf = 0;
    bool ClosedBox = true;
    // Only for an open box.
    TBoxLid Lid = TBoxLid::None;
    float GrooveOffset = 2, GrooveDepth = 1.4f;

    float thickness(TBoxPanel p) const { return PanelThickness[size_t(p)]; }
    bool operator==(const TBoxJointInput&) const = default;
};

// The inputs by name, with their limits, for the command line and the dialog.
const std::vector<TParameter<TBoxJointInput>>& boxJointParameters();

struct TBoxJointPattern {
    TPathData Edge;    // cut lines
    TPathData Score;   // score lines (the lid's inner outline and centre marks)
    TPathData Engrave; // engrave lines (the grooves of a sliding lid)
    // Inner dimensions; the height as the box holds things (less the lid's room).
    float InnerWidth = 0, InnerHeight = 0, InnerDepth = 0;
    // Fingers along the width, the depth and the height.
    int CountW = 0, CountD = 0, CountH = 0;
    // Where each panel lies in the net (its origin and size), for the names the preview
    // writes on them; a panel the box does not have (an open box's top) is left out.
    struct TPanelPlace {
        TBoxPanel Panel;
        TPointF Origin;
        TPointF Size;
    };
    std::vector<TPanelPlace> Panels;
};

// What is wrong with the input, naming the value: a value outside its limits, a side
// shorter than one finger, a kerf too wide for the fingers. Empty when it makes a box.
std::optional<TGeneratorProblem> checkBoxJoint(const TBoxJointInput& in);

// The net of the box. The input must pass checkBoxJoint.
TBoxJointPattern makeBoxJoint(const TBoxJointInput& in);

// The finger count of a side of outer length `length` between boards of thickness x and
// y: as many as fit with a finger's width of margin, at least one.
int boxJointFingerCount(double length, double x, double y, double pin);

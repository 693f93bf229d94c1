#pragma once

#include "editor/SV_Editor.h"

#include <stdexcept>
#include <string>

// Runs editor commands from text, for sorvik-cli and scripted tests:
//   "actSelectAll;actRotateCW5Deg;actSpecifyRotationAngle:30;select:3,7;mouse:10,20;yes"
// Items are separated by ";" and run in order:
//   NAME            an action by name (actFlipHorizontally, actLayer_AddNewLayer, ...)
//   NAME:ARG        the action, with ARG as the answer to its one-line input box
//   select:all      select every shape; select:none deselects all
//   select:ID,ID    select exactly the shapes with these ids
//   mouse:X,Y       the mouse position in mm, used by offset, trim and the like
//   tool:NAME       press a tool button (sbLine, sbRect, sbStitch, ...)
//   click:X,Y[:MODS]           a left click at the point in mm, MODS e.g. shift+ctrl
//   rclick:X,Y                 a right click
//   drag:X1,Y1:X2,Y2[:MODS]    press, move and release with the left button
//   key:K[:MODS]    a typed character or a key name (Escape, Enter, Delete, Left, F5, ...)
//   iron:BLADE:PITCH[:BLADES]  choose the pricking iron and blade count (iron:D:4:2)
//   view:SCALE,OFFX,OFFY       the view: pixels per mm and the origin's pixel position
//   type:TEXT       typed into the text box and confirmed (after tool:sbText and a click)
//   font:FAMILY,SIZE[,ROTATION[,TRACKING[,RADIUS]]]  the Text tab's values
//   mandala:on|off  mandala mode; mandala:sections=N,angle=DEG,center=X,Y,skip=0|1,
//                   guides=R R ...,multiplier=F,relative=0|1 set the Mandala tab
//   template:NAME   place a template of the repository (by GUID or name) as "Add To
//                   Canvas" does; template:NAME@X,Y[,DEG] centres it on the point, turned
//   leather:GUID    give the catalog's leather to the selection as a click on its swatch
//                   does; leather:none takes the leather off
//   dim:OPTION,...  the Dimension tab: single, inside, arrow, reverse (NAME or NAME=0/1),
//                   gap=MM, size=MM, precision=N, linetype=N
// Mouse gestures are mapped through the view exactly as the window's mouse events are.
//   yes, no, cancel the answer to the next question (unanswered questions take Yes)
// Blanks around items are ignored. The first item that cannot run stops the script.
class TActionScriptError : public std::runtime_error {
public:
    TActionScriptError(const std::string& item, const std::string& reason)
        : std::runtime_error("\"" + item + "\": " + reason), FItem(item) {}
    const std::string& item() const { return FItem; }

private:
    std::string FItem;
};

// `prompts` must be the session's prompts. Throws TActionScriptError for an unknown
// action, a bad argument, an action not available in the current state, an action that
// reported an error, or an argument the action never asked for.
void runActionScript(TSV_Editor& ed, TScriptedPrompts& prompts, const std::string& script);

#pragma once

#include "editor/SV_Editor.h"

#include <cstdio>
#include <string>

// The whole document as text, floats written so that equal texts mean equal values:
// order, ids, types, layers, groups, thread links, defining values, outlines and meeting
// points. Two states compare equal only when undo brought back exactly what was there.
inline std::string documentState(const TSV_Editor& ed) {
    auto pt = [](TPointF p) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "(%.9g,%.9g)", p.X, p.Y);
        return std::string(buf);
    };
    std::string out;
    for (const auto& s : ed.PathList.shapes()) {
        char buf[160];
        std::snprintf(buf, sizeof buf, " w%.9g h%.9g rot%.9g sw%.9g fs%.9g", s->FWidth, s->FHeight,
                      s->FRotation, s->FSweepAngle, s->FFontSize);
        out += std::to_string(s->FID) + " " + s->FShapeType + " layer " +
               std::to_string(s->FLayerID) + " group " + std::to_string(s->FGroupID) + " links " +
               std::to_string(s->FPrevStitchID) + "/" + std::to_string(s->FNextStitchID) + " sp" +
               pt(s->FStartPt) + " ep" + pt(s->FEndPt) + " ct" + pt(s->FCenter) + " cp" +
               pt(s->FBezierCp1) + pt(s->FBezierCp2) + buf + " | " + s->FData.toText() + "\n";
    }
    for (const TIntersection& ict : ed.FCrossings.intersections().items())
        out += "x " + pt(ict.FPoint) + " " + std::to_string(ict.FPath1 ? ict.FPath1->FID : -1) +
               "/" + std::to_string(ict.FPath2 ? ict.FPath2->FID : -1) + "\n";
    return out;
}

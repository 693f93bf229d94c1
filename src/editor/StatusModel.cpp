#include "editor/StatusModel.h"

#include "editor/SV_Editor.h"

#include <cmath>
#include <cstdio>

namespace {

bool isMeasured(const TSV_Path& s) {
    return s.isType(TSV_Path::kLine) || s.isType(TSV_Path::kBezier) ||
           s.isType(TSV_Path::kEllipse) || s.isType(TSV_Path::kArc);
}

std::string colorText(TAlphaColor c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", unsigned(c));
    return buf;
}

std::string paletteAndColor(const TSV_Path& s) {
    return "Palette=" + std::to_string(s.FPalletIndex + 1) + "; Color=" + colorText(s.FColor) +
           "; ";
}

} // namespace

void TStatusModel::showShape(const TSV_Path& shape) {
    const TViewUnits units = FEd.FViewState.units();
    // Coordinates read as plain numbers: a fraction would not line up with the others.
    TViewUnits plain = units;
    plain.InchDisplay = TInchDisplay::Decimal;
    auto coord = [&](double mm) { return formatViewLength(plain, mm, false); };
    auto len = [&](double mm) { return formatViewLength(units, mm, true); };

    int others = 0;
    for (const auto& s : FEd.PathList.shapes())
        if (s->FSelected && s.get() != &shape)
            ++others;
    FTexts.lblID = others > 0 ? "(Sel=" + std::to_string(others + 1) + ") " : std::string();
    FTexts.lblID += "ID=" + std::to_string(shape.FID) + "; ";

    const float total = shape.calcTotalLength();
    const std::string roundDist = FEd.text("rounddist", "Circumference=");
    if (shape.isType(TSV_Path::kEllipse)) {
        FTexts.lblRange.clear();
        if (std::abs(shape.FWidth - shape.FHeight) <= 0.01f)
            FTexts.lblLength = FEd.text("diameter", "Diameter=") + len(shape.FWidth);
        else
            FTexts.lblLength = "dx=" + len(shape.FWidth) + ";dy=" + len(shape.FHeight);
        FTexts.lblLength += "; " + roundDist + len(total) + " ";
    } else {
        FTexts.lblRange = "Range=(" + coord(shape.FStartPt.X) + ", " + coord(shape.FStartPt.Y) +
                          ")-(" + coord(shape.FEndPt.X) + ", " + coord(shape.FEndPt.Y) + "); ";
        if (shape.isType(TSV_Path::kArc)) {
            char sweep[32];
            std::snprintf(sweep, sizeof sweep, "%.1f", std::abs(double(shape.FSweepAngle)));
            FTexts.lblLength =
                "R=" + len(shape.FWidth) + ", " + sweep + "deg, " + roundDist + len(total) + " ";
        } else {
            FTexts.lblLength = "Length=" + len(total) + "; ";
        }
    }
    FTexts.lblRange += " " + paletteAndColor(shape);

    // Two selected lines that cross: the angle between them, each measured from the
    // crossing towards its far end.
    std::vector<TSV_Path*> sel = FEd.selectedShapes();
    if (sel.size() == 2 && sel[0]->isType(TSV_Path::kLine) && sel[1]->isType(TSV_Path::kLine)) {
        for (const TIntersection& x : FEd.FCrossings.intersections().items()) {
            bool pair = (x.FPath1 == sel[0] && x.FPath2 == sel[1]) ||
                        (x.FPath1 == sel[1] && x.FPath2 == sel[0]);
            if (!pair)
                continue;
            auto farEnd = [&](const TSV_Path* l) {
                return distance(x.FPoint, l->FStartPt) > distance(x.FPoint, l->FEndPt) ? l->FStartPt
                                                                                       : l->FEndPt;
            };
            double deg = angleBetweenVectors(farEnd(sel[0]) - x.FPoint, farEnd(sel[1]) - x.FPoint);
            char buf[48];
            std::snprintf(buf, sizeof buf, "Angle=%.2f degree, ", deg);
            FTexts.lblID = buf + FTexts.lblID;
            break;
        }
    }
    FEd.view().statusChanged();
}

void TStatusModel::showSelectionTotals(const std::vector<TSV_Path*>& sel) {
    const bool any = !sel.empty();
    int measured = 0;
    double total = 0;
    for (const TSV_Path* s : sel) {
        if (!isMeasured(*s))
            continue;
        ++measured;
        total += s->calcTotalLength();
    }
    if (measured >= 2)
        FTexts.lblTotalLength =
            "Total Length=" + formatViewLength(FEd.FViewState.units(), total, true) + "  ";
    else
        FTexts.lblTotalLength.clear();
    if (measured == 0) {
        FTexts.lblID.clear();
        FTexts.lblLength.clear();
        FTexts.lblRange.clear();
        FTexts.lblNumOfStitches.clear();
        if (any)
            FTexts.lblRange =
                "ID=" + std::to_string(sel.back()->FID) + "; " + paletteAndColor(*sel.back());
    }
}

void TStatusModel::showRangeMessage(std::string text) {
    FTexts.Range = std::move(text);
    FEd.view().statusChanged();
}

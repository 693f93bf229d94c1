#pragma once

#include <string>
#include <vector>

class TSV_Editor;
class TSV_Path;

// The status bar's shape fields as the window shows them.
struct TStatusTexts {
    std::string lblID;
    std::string lblRange;
    std::string lblLength;
    std::string lblTotalLength;
    std::string lblNumOfStitches;
    std::string Range; // the range field's own messages ("Mouse up pos is not ...")
};

// What the status bar says about the selection: the id, ends, length or size of the
// shape last touched, the angle of two selected lines that cross, the total length of
// several measured shapes. The texts are plain strings in the view's unit; the shell
// shows them when told (TSV_EditorView::statusChanged).
class TStatusModel {
public:
    explicit TStatusModel(TSV_Editor& ed) : FEd(ed) {}

    const TStatusTexts& texts() const { return FTexts; }
    // The fields of one shape, with the number of others selected beside it.
    void showShape(const TSV_Path& shape);
    // After the selection changed: the total length of two or more measured shapes, and
    // with none measured, the id and line type of the last selected shape.
    void showSelectionTotals(const std::vector<TSV_Path*>& sel);
    // A message in the range field until the shell has shown it once.
    void showRangeMessage(std::string text);
    void rangeMessageShown() { FTexts.Range.clear(); }

private:
    TSV_Editor& FEd;
    TStatusTexts FTexts;
};

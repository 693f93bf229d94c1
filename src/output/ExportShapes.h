#pragma once

// The part of the SVG and DXF export that both formats share: which shapes are written,
// the rectangle they occupy, their partition by group, and the walk that joins touching
// lines, curves and arcs into chains and hands every shape to a format's writer.

#include "document/LinePalette.h"
#include "document/ShapeList.h"
#include "model/SV_Path.h"
#include "output/ExportOptions.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A failed export: nothing was exported, a shape holds values no file can carry, or the
// file could not be written. key() is the translation key of the message ("" when the
// message is the system's own text, e.g. a file error); what() is the English text.
class TExportError : public std::runtime_error {
public:
    static constexpr const char* kNothingToExport = "NothingToExport";
    static constexpr const char* kNothingToExportText = "There is nothing to export.";

    TExportError(std::string key, const std::string& message)
        : std::runtime_error(message), FKey(std::move(key)) {}
    const std::string& key() const { return FKey; }

private:
    std::string FKey;
};

// What the export needs of the editor's view besides the dialog's choices.
struct TExportView {
    // Dimension lines are only exported while they are shown (F5).
    bool ShowDimensionShapes = true;
    // The editor's stitching-hole colour, which every hole is written with. Unset: the
    // colour of the stitching-hole line type on the background in use.
    std::optional<TAlphaColor> StitchingHoleColor;
    // Shapes on layers the file keeps hidden are written too. The window never asks for
    // it (what is hidden there stays out of the cut); the command line does when asked
    // for everything hidden, since a saved project hides nothing else.
    bool IncludeHiddenLayers = false;
};

// The colour holes are written with: the editor's, else the colour of the stitching-hole
// line type on the background in use; none (each hole's own) without such a line type.
std::optional<TAlphaColor> stitchingHoleColor(const std::vector<TDrawPallet>& pallets,
                                              const TExportView& view);

// Two shape ends closer than this (mm) meet, so the shapes are written as one chain.
inline constexpr float kChainJoinTolerance = 0.2f;

// Numbers with exactly `decimals` decimals and "." in every locale ("%.3f").
std::string fixedText(double value, int decimals);

// The shapes an export writes, their bounds and their partition into lists.
struct TExportSelection {
    // One list per group number (order of first occurrence in the document), then the
    // shapes of no group; each list in document order. Chains never cross lists.
    std::vector<std::vector<TSV_Path*>> Lists;
    // Bounding rectangle of everything written (see exportBounds).
    TRectF Bounds;
    size_t ShapeCount = 0;
};

// Is `s` written under these choices? Shapes on hidden layers, of a hidden line type (when
// the dialog says so), hidden dimension lines, unselected shapes (when only the selection
// is exported), templates and texts that are not included, and shapes whose outline is
// empty where the outline is what gets written, are not.
bool isExportedShape(const TSV_Path& s, const TShapeList& doc,
                     const std::vector<TDrawPallet>& pallets, const TExportOptions& opt,
                     const TExportView& view);

// Would anything be written under these choices? Asked before the user is shown any
// dialog, so an empty export says so first.
bool hasExportedShapes(const TShapeList& doc, const std::vector<TDrawPallet>& pallets,
                       const TExportOptions& opt, const TExportView& view = {});

// Chooses the shapes in document order, sets every shape's FExportStrokeDashToSVG to the
// opposite of the no-dash choice, and partitions the chosen shapes by group. Throws
// TExportError when a chosen shape holds a coordinate that is not a finite number, before
// anything is changed, so that no file carries "nan".
TExportSelection chooseExportShapes(TShapeList& doc, const std::vector<TDrawPallet>& pallets,
                                    const TExportOptions& opt, const TExportView& view);

// The smallest rectangle holding every control point of every shape and, for shapes other
// than LINE, every line and curve point of its outline (curve control points count, so a
// curve's box may be larger than the curve). Dots, and holes written as dots, count as the
// circle they are written as (centre plus or minus the dot radius), so that no written dot
// pokes out of an SVG page and no outline that is not written widens it.
TRectF exportBounds(const std::vector<TSV_Path*>& shapes, const TExportOptions& opt);

// Receives the shapes of an export in writing order.
class TExportSink {
public:
    virtual ~TExportSink() = default;
    // A shape written by itself, drawn in `color` (holes take the editor's hole colour).
    virtual void writeAlone(const TSV_Path& shape, TAlphaColor color) = 0;
    // One shape of a chain: `continuing` when it follows a previous link, `last` when the
    // chain ends with it.
    virtual void writeChained(const TSV_Path& shape, bool continuing, bool last) = 0;
};

bool isChainableShape(const TSV_Path& s);

// Writes every list until it is empty, joining touching lines, curves and arcs of the same
// line type into chains. Shapes are turned round where a chain needs them the other way;
// that change is made in the drawing, with `beforeChange` called first for each shape so
// that the editor can run its edit protocol (the record is also marked changed for the undo
// history). Returns the number of shapes written (every shape of a chain counts as one).
int writeShapeLists(std::vector<std::vector<TSV_Path*>> lists, TExportSink& sink,
                    const std::function<void(TSV_Path&)>& beforeChange,
                    std::optional<TAlphaColor> holeColor);

#pragma once

// The export as callers use it: choose the shapes, write them as SVG or DXF, and save the
// file atomically. The options dialog and the menu command sit above this.

#include "document/LinePalette.h"
#include "document/ShapeList.h"
#include "output/ExportOptions.h"
#include "output/ExportShapes.h"

#include <functional>
#include <string>
#include <vector>

// The text of an export and the number of shapes in it.
struct TExportResult {
    std::string Text;
    int ShapeCount = 0;
};

// Writes the drawing into a text of the given format without saving it. Shapes that a
// chain needs the other way round are turned round in the drawing, each after a call of
// `beforeChange` (may be empty). `pallets` are the 40 line types (visibility, and the
// stitching-hole colour unless `view` gives one). Throws TExportError for a shape that
// holds values no file can carry.
TExportResult renderExport(TShapeList& doc, const std::vector<TDrawPallet>& pallets,
                           const TExportOptions& opt, TExportFormat format,
                           const std::function<void(TSV_Path&)>& beforeChange,
                           const TExportView& view = {});

// Exports the drawing to `path` and returns the number of shapes written. Throws
// TExportError with key "NothingToExport" ("There is nothing to export.") when the
// drawing is empty or the choices leave no shape (no file is written then), and with the
// system's message when the file cannot be written (an existing file is left as it was).
int exportDrawing(TShapeList& doc, const std::vector<TDrawPallet>& pallets,
                  const TExportOptions& opt, TExportFormat format, const std::string& path,
                  std::function<void(TSV_Path&)> beforeChange, const TExportView& view = {});

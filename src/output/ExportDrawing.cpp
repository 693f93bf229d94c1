/*
 * Turns the drawing into the text of an export and, on request, saves it. renderExport chooses the
 * shapes and the stitching-hole colour, then picks the writer for the format and passes the shape
 * lists to writeShapeLists, which may turn shapes round in the document. It then takes the
 * writer's text. exportDrawing calls renderExport, refuses a result without shapes and writes the
 * text atomically.
 */
#include "output/ExportDrawing.h"

#include "infra/FileIO.h"
#include "output/DxfExport.h"
#include "output/SvgExport.h"

TExportResult renderExport(TShapeList& doc, const std::vector<TDrawPallet>& pallets,
                           const TExportOptions& opt, TExportFormat format,
                           const std::function<void(TSV_Path&)>& beforeChange,
                           const TExportView& view) {
    TExportResult result;
    // An empty drawing or an empty choice returns a ShapeCount of 0 and no text; exportDrawing
    // turns that into "nothing to export".
    if (doc.isEmpty())
        return result;
    TExportSelection sel = chooseExportShapes(doc, pallets, opt, view);
    if (sel.ShapeCount == 0)
        return result;

    const std::optional<TAlphaColor> holeColor = stitchingHoleColor(pallets, view);

    switch (format) {
    case TExportFormat::Svg: {
        TSvgDocument svg(sel.Bounds, opt);
        result.ShapeCount = writeShapeLists(std::move(sel.Lists), svg, beforeChange, holeColor);
        result.Text = svg.text();
        break;
    }
    case TExportFormat::DxfR12: {
        TDXFR12Text r12(opt.chkDXFExportFlipY);
        // The sink writes into whichever writer pointer is not null, so each DXF case passes
        // nullptr for the other release.
        TDxfSink sink(&r12, nullptr, opt);
        result.ShapeCount = writeShapeLists(std::move(sel.Lists), sink, beforeChange, holeColor);
        result.Text = r12.Text();
        break;
    }
    case TExportFormat::DxfR14: {
        TDXFR14Writer r14;
        TDxfSink sink(nullptr, &r14, opt);
        result.ShapeCount = writeShapeLists(std::move(sel.Lists), sink, beforeChange, holeColor);
        result.Text = r14.Text();
        break;
    }
    }
    return result;
}

int exportDrawing(TShapeList& doc, const std::vector<TDrawPallet>& pallets,
                  const TExportOptions& opt, TExportFormat format, const std::string& path,
                  std::function<void(TSV_Path&)> beforeChange, const TExportView& view) {
    TExportResult r = renderExport(doc, pallets, opt, format, beforeChange, view);
    if (r.ShapeCount == 0)
        throw TExportError(TExportError::kNothingToExport, TExportError::kNothingToExportText);
    try {
        sv::writeFileAtomically(path, r.Text);
    } catch (const sv::TFileError& e) {
        // The file error is thrown again as a TExportError with an empty key and the system's
        // message.
        throw TExportError("", e.what());
    }
    return r.ShapeCount;
}

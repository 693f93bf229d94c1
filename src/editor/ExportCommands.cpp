// SVG and DXF export from the session.
#include "editor/SV_Editor.h"

#include "output/ExportDrawing.h"

#include <filesystem>

TExportOptions TSV_Editor::exportOptions() const {
    TExportOptions options;
    options.loadFrom(FOptions.FExport);
    return options;
}

bool TSV_Editor::checkSomethingToExport(const TExportOptions& choices) {
    if (hasExportedShapes(PathList, FPallet.entries(), choices))
        return true;
    showError(TExportError::kNothingToExport, TExportError::kNothingToExportText);
    return false;
}

bool TSV_Editor::exportAs(TExportFormat format) {
    // Nothing to write is said before the save dialog asks where to write it.
    if (!checkSomethingToExport(exportOptions()))
        return false;
    std::string suggested;
    if (!FFilename.empty())
        suggested =
            std::filesystem::path(FFilename).replace_extension(exportExtension(format)).string();
    std::optional<std::string> name =
        FPrompts.saveFileName(exportSaveFilter(format), exportExtension(format), suggested,
                              format == TExportFormat::Svg ? text("SVGExport", "SVG Export")
                                                           : text("DXFExport", "DXF Export"));
    if (!name)
        return false;
    // Chaining may turn shapes round in the drawing; those turns are edits like any other,
    // kept even when writing fails (the drawing is just as good either way round).
    TEdit edit(*this);
    auto beforeChange = [&](TSV_Path& s) { edit.change(s); };
    int written = 0;
    try {
        TBusyScope busy(FPrompts);
        written = exportDrawing(PathList, FPallet.entries(), exportOptions(), format, *name,
                                beforeChange);
    } catch (const TExportError& e) {
        if (edit.isTouched())
            edit.commit();
        if (e.key().empty())
            FPrompts.showError("", e.what());
        else
            showError(e.key(), e.what());
        return false;
    }
    if (edit.isTouched()) {
        edit.commit();
        FView->repaintCanvas();
    }
    FPrompts.showInformation(exportedMessageKey(format),
                             text(exportedMessageKey(format), exportedMessageEnglish(format)) +
                                 "\r" + *name);
    return written > 0;
}

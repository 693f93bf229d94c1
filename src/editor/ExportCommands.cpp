// SVG and DXF export from the session.
#include "editor/SV_Editor.h"

#include "output/ExportDrawing.h"

#include <filesystem>

bool TSV_Editor::exportAs(TExportFormat format) {
    std::string suggested;
    if (!FFilename.empty())
        suggested =
            std::filesystem::path(FFilename).replace_extension(exportExtension(format)).string();
    std::optional<std::string> name =
        FPrompts.saveFileName(exportSaveFilter(format), exportExtension(format), suggested);
    if (!name)
        return false;
    // Chaining may turn shapes round in the drawing; those turns are edits like any other.
    std::vector<TSV_Path*> turned;
    auto beforeChange = [&](TSV_Path& s) {
        beginChange(s);
        turned.push_back(&s);
    };
    int written = 0;
    try {
        FPrompts.setBusy(true);
        written =
            exportDrawing(PathList, FPallet.entries(), FExportOptions, format, *name, beforeChange);
        FPrompts.setBusy(false);
    } catch (const TExportError& e) {
        FPrompts.setBusy(false);
        for (TSV_Path* s : turned)
            endChange(*s);
        if (!turned.empty())
            takeUndoSnapshot();
        if (e.key().empty())
            FPrompts.showError("", e.what());
        else
            showError(e.key(), e.what());
        return false;
    }
    for (TSV_Path* s : turned)
        endChange(*s);
    if (!turned.empty()) {
        takeUndoSnapshot();
        FView->repaintCanvas();
    }
    FPrompts.showInformation(exportedMessageKey(format),
                             text(exportedMessageKey(format), exportedMessageEnglish(format)) +
                                 "\r" + *name);
    return written > 0;
}

// Importing an SVG drawing into the document: the file, the split question, the width.
#include "editor/SvgImportCommands.h"

#include "editor/SV_Editor.h"
#include "editor/TextCommands.h"

#include "infra/NumberText.h"

#include <cmath>
#include <optional>
#include <regex>

namespace {

// The first number in a typed text ("120", "120 mm", "w=120.5"); 0 when there is none.
double extractNumber(const std::string& text) {
    static const std::regex number(R"([-+]?\d*\.?\d+(?:[eE][-+]?\d+)?)");
    std::smatch m;
    if (!std::regex_search(text, m, number))
        return 0;
    double v = 0;
    return sv::parseRealText(m.str(), v) && std::isfinite(v) ? v : 0;
}

} // namespace

int importSvgDrawing(TSV_Editor& ed, const TSvgImport& drawing, TSvgImportMode mode,
                     double widthMm) {
    // The shapes are made at their final size first and duplicates dropped, so the edit
    // adds exactly what stays and works out the meeting points of those alone.
    std::vector<std::unique_ptr<TSV_Path>> shapes = drawing.shapes(
        mode, widthMm, ed.FPallet.currentLineValues(), [&ed] { return ed.nextId(); });
    if (shapes.empty())
        throw TSvgImportError(TSvgImportError::kNothing, TSvgImportError::kNothingText);
    TEdit edit(ed);
    // Into an empty drawing the meeting points are worked out once every shape is in:
    // each shape meets the shapes before it, the very pairs in the very order that adding
    // them one by one gives, without the index being grown and rebuilt on the way.
    const bool intoEmpty = ed.PathList.count() == 0 && ed.FCrossings.intersections().count() == 0 &&
                           !ed.FCrossings.isSuspended();
    {
        std::optional<TDocumentCrossings::TSuspendScope> quiet;
        if (intoEmpty)
            quiet.emplace(ed.FCrossings);
        for (auto& s : shapes) {
            s->FSelected = true;
            edit.add(std::shared_ptr<TSV_Path>(std::move(s)), ed.FActiveLayer);
        }
    }
    if (intoEmpty)
        ed.FCrossings.addAllInOrder();
    edit.commit();
    return int(shapes.size());
}

void importSvgCommand(TSV_Editor& ed) {
    TSV_Prompts& prompts = ed.prompts();
    const std::optional<std::string> file = prompts.openFileName("SVG|*.svg", "svg", "");
    if (!file)
        return;
    ed.deselectAll();
    const TSvgImportMode mode =
        prompts.ask("ImportSVGAsIs",
                    ed.text("ImportSVGAsIs",
                            "Do you want to disassemble SVG object into shapes after import?"),
                    false) == TPromptAnswer::Yes
            ? TSvgImportMode::Split
            : TSvgImportMode::Outline;
    std::optional<TSvgImport> drawing;
    try {
        TBusyScope busy(prompts);
        drawing = TSvgImport::fromFile(*file, ed.texts().FLayout);
        // Nothing to import, or nothing to size, is said before the width is asked.
        if (drawing->items().empty())
            throw TSvgImportError(TSvgImportError::kNothing, TSvgImportError::kNothingText);
        if (!(drawing->width() > 1e-6))
            throw TSvgImportError(TSvgImportError::kNoWidth, TSvgImportError::kNoWidthText);
    } catch (const TSvgImportError& e) {
        if (e.key().empty())
            prompts.showError("", *file + ": " + e.what());
        else
            ed.showError(e.key(), e.what());
        return;
    }
    double width = 0;
    while (!(width > 0)) {
        const std::optional<std::string> typed =
            prompts.inputBox(ed.text("asksize", "Import Size"),
                             ed.text("asksizebody", "Specify the width of the SVG import in mm"),
                             sv::formatGeneral(drawing->width(), 6));
        if (!typed)
            return;
        width = extractNumber(*typed);
    }
    try {
        TBusyScope busy(prompts);
        const int n = importSvgDrawing(ed, *drawing, mode, width);
        if (n > 0) {
            ed.view().resetView();
            ed.view().repaintCanvas();
        }
        // What was left out or changed (an unreadable path or transform, a text without
        // fonts, a skewed text) goes to the status bar, so the user knows the drawing is not
        // complete without a box to dismiss.
        const std::vector<std::string>& warnings = drawing->warnings();
        if (!warnings.empty())
            prompts.setStatusText(warnings.front() +
                                  (warnings.size() > 1
                                       ? " (+" + std::to_string(warnings.size() - 1) + ")"
                                       : std::string()));
    } catch (const TSvgImportError& e) {
        if (e.key().empty())
            prompts.showError("", e.what());
        else
            ed.showError(e.key(), e.what());
    }
}

void registerSvgImportActions(TSV_Editor& ed, TCommandTable& actions) {
    actions.add("actImportSVG", "Import SVG File", [&ed] { importSvgCommand(ed); });
}

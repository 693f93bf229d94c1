// Templates: selected shapes joined into one compound outline ("OTHER"), a template split
// back into single lines and curves, and the full recalculation of the meeting points.
#include "editor/SV_Editor.h"

#include "document/ConnectedPaths.h"

bool TSV_Editor::convertSelectionToTemplate(bool keepSources) {
    std::vector<TSV_Path*> sources;
    for (TSV_Path* s : selectedShapes())
        if (!s->isType(TSV_Path::kHole))
            sources.push_back(s);
    deselectAll();
    if (sources.empty())
        return false;
    std::unique_ptr<TSV_Path> path;
    try {
        path = joinShapesToPath(sources, false, true, FPallet.currentLineValues(),
                                [this] { return nextId(); });
    } catch (const TPathTextError& e) {
        showError("", e.what());
        return false;
    }
    if (!path)
        return false;
    TEdit edit(*this);
    if (!keepSources)
        for (TSV_Path* s : sources)
            edit.remove(*s);
    edit.add(std::shared_ptr<TSV_Path>(std::move(path)), FActiveLayer).FSelected = true;
    edit.commit();
    commandStatesChanged();
    return true;
}

bool TSV_Editor::separateSelectedTemplates() {
    std::vector<TSV_Path*> templates;
    for (TSV_Path* s : selectedShapes(true, true))
        if (s->isType(TSV_Path::kOther))
            templates.push_back(s);
    if (templates.empty())
        return false;
    TEdit edit(*this);
    for (TSV_Path* t : templates) {
        std::vector<std::unique_ptr<TSV_Path>> parts;
        // The pieces keep the template's look.
        splitPathIntoShapes(t->FData, parts, 1, 0, lineValuesOf(*t), [this] { return nextId(); });
        edit.remove(*t);
        for (auto& p : parts)
            edit.add(std::shared_ptr<TSV_Path>(std::move(p)), FActiveLayer).FSelected = true;
    }
    edit.commit();
    commandStatesChanged();
    return true;
}

void TSV_Editor::recalcAllCrossingsCommand() {
    // Nothing changes shape; the meeting points are worked out from scratch and recorded
    // as one undo step like any edit, so undo brings back the list as it was.
    TEdit edit(*this);
    edit.recalcCrossings();
    edit.commit();
}

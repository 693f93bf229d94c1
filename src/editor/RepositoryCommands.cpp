#include "editor/RepositoryCommands.h"

#include "document/ConnectedPaths.h"
#include "editor/CommandTable.h"
#include "editor/Edit.h"
#include "editor/SV_Editor.h"
#include "infra/FileIO.h"
#include "library/RepositoryZip.h"

#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

// Every point of an outline mapped, the bounds dropped.
template <class F> void mapOutline(TSV_Path& s, F&& map) {
    for (size_t i = 0; i < s.FData.count(); ++i)
        s.FData[i].Point = map(s.FData[i].Point);
    s.resetBoundary();
}

} // namespace

TRepositoryCommands::TRepositoryCommands(TSV_Editor& ed) : FEd(ed) {}

void TRepositoryCommands::open(const std::string& dataFolder) {
    if (dataFolder.empty())
        return;
    FRepository = TTemplateRepository((std::filesystem::path(dataFolder) / "repository").string());
    try {
        FRepository.unpackBuiltIn(builtInRepositoryArchive());
    } catch (const std::exception& e) {
        // The user's own templates still load; the built-in ones are tried again next time.
        FEd.prompts().setStatusText(std::string("Built-in templates: ") + e.what());
    }
    FRepository.load();
}

bool TRepositoryCommands::save() {
    if (!isOpen())
        return true;
    try {
        FRepository.saveRepositoryIndex();
        FRepository.saveRepositoryTree();
    } catch (const sv::TFileError& e) {
        FEd.showError("", e.what());
        return false;
    }
    return true;
}

TSV_Path* TRepositoryCommands::addTemplateToCanvas(const TSV_Path& t, std::optional<TPointF> at,
                                                   TPointF dir) {
    std::shared_ptr<TSV_Path> copy(t.createCopy());
    copy->updateId(FEd.nextId());
    copy->FSelected = false;
    // Placed by the outline itself: a curve's control points do not count.
    const TRectF b = copy->FData.outlineBounds();
    if (!at) {
        const TPointF target = FEd.FViewState.screenToReal({50, 50});
        const TPointF d{target.X - b.Left, target.Y - b.Top};
        mapOutline(*copy, [d](TPointF p) { return p + d; });
    } else {
        const double cx = (double(b.Left) + b.Right) / 2, cy = (double(b.Top) + b.Bottom) / 2;
        const double a = std::atan2(double(dir.Y), double(dir.X));
        const double c = std::cos(a), s = std::sin(a);
        mapOutline(*copy, [&](TPointF p) {
            const double x = p.X - cx, y = p.Y - cy;
            return TPointF::fromDouble(x * c - y * s + at->X, x * s + y * c + at->Y);
        });
    }
    TEdit edit(FEd);
    TSV_Path& added = edit.add(std::move(copy), FEd.FActiveLayer);
    edit.commit();
    FEd.commandStatesChanged();
    return &added;
}

bool TRepositoryCommands::registerSelection() {
    FEd.view().hideRepositoryWindow();
    std::optional<std::string> name = FEd.prompts().inputBox(
        FEd.text("regSelPartsToRepo", "Register selected shapes as a repository template"),
        FEd.text("regSelPartsToRepoBody", "Register name:"), "");
    if (!name || name->empty())
        return false;
    std::vector<TSV_Path*> sources;
    for (TSV_Path* s : FEd.selectedShapes())
        if (!s->isType(TSV_Path::kHole))
            sources.push_back(s);
    if (sources.empty())
        return false;
    if (!isOpen()) {
        FEd.showError("", "There is no repository folder to keep templates in.");
        return false;
    }
    std::unique_ptr<TSV_Path> path;
    try {
        // The outline is joined exactly as "Convert to path" joins it, at the origin.
        path = joinShapesToPath(sources, true, true, FEd.FPallet.currentLineValues(),
                                [] { return 0; });
    } catch (const TPathTextError& e) {
        FEd.showError("", e.what());
        return false;
    }
    if (!path)
        return false;
    FEd.deselectAll();
    try {
        FRepository.registerTemplate(std::move(path), *name);
    } catch (const sv::TFileError& e) {
        FEd.showError("", e.what());
        return false;
    }
    FEd.view().repositoryChanged();
    FEd.prompts().showInformation(
        "templatereg",
        "\"" + *name + "\"" + FEd.text("templatereg", " has been registered successfully."));
    return true;
}

void TRepositoryCommands::importRepository() {
    FEd.view().hideRepositoryWindow();
    if (!isOpen()) {
        FEd.showError("", "There is no repository folder to import templates into.");
        return;
    }
    std::optional<std::string> folder = FEd.prompts().chooseFolder("Select Folder", "");
    if (!folder)
        return;
    TRepositoryImport result;
    try {
        result = FRepository.importRepository(*folder);
    } catch (const sv::TFileError& e) {
        FEd.showError("", e.what());
        return;
    }
    FEd.view().repositoryChanged();
    std::string message;
    if (result.Copied == 0)
        message = FEd.text("Nothing2Import", "There was nothing to imported.");
    else if (result.Copied == 1)
        message = FEd.text("OneTemplateWas", "One template was ") +
                  FEd.text("ImportSuccess", "imported successfully.");
    else
        message = std::to_string(result.Copied) +
                  FEd.text("MultipleTemplateWere", " templates were ") +
                  FEd.text("ImportSuccess", "imported successfully.");
    FEd.prompts().showInformation(result.Copied == 0 ? "Nothing2Import" : "ImportSuccess", message);
}

void TRepositoryCommands::registerActions(TCommandTable& a) {
    a.add("miToParts", "Register as a template to the repository", [this] {
         registerSelection();
     }).enabledWhen([](const TCommandContext& c) { return !c.Selected.empty(); });
    a.add("actImportRepository", "Import Repository Template", [this] { importRepository(); });
    a.add("btnOpenRepository", "Open Repository", [this] {
         if (!FEd.view().showRepositoryWindow())
             FEd.showError("", "The template repository window needs the window.");
     }).hotKeys({"Y"});
}

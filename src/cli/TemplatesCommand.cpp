#include "cli/TemplatesCommand.h"

#include "app/DataFolder.h"
#include "cli/SorvikCli.h"
#include "editor/RepositoryCommands.h"
#include "editor/SV_Editor.h"
#include "infra/NumberText.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace sv::cli {

namespace {

using json = nlohmann::ordered_json;

// Sizes to the hundredth of a millimetre, without trailing zeros.
double hundredths(double v) {
    return std::round(v * 100) / 100;
}

std::string mm(double v) {
    return formatGeneral(hundredths(v), 10);
}

json folderJson(const TRepositoryTreeItem& f) {
    json o;
    o["name"] = f.FName;
    o["id"] = f.FID.toString();
    o["templates"] = json::array();
    for (TSV_Path* t : f.FShapes) {
        const TRectF b = t->FData.outlineBounds();
        o["templates"].push_back({{"name", t->FName},
                                  {"guid", t->FGUID.toString()},
                                  {"width", hundredths(b.Right - b.Left)},
                                  {"height", hundredths(b.Bottom - b.Top)}});
    }
    o["folders"] = json::array();
    for (const auto& c : f.FTreeItems)
        o["folders"].push_back(folderJson(*c));
    return o;
}

void printFolder(const TRepositoryTreeItem& f, int depth, std::ostream& out) {
    const std::string indent(size_t(depth) * 2, ' ');
    for (const auto& c : f.FTreeItems) {
        out << indent << c->FName << "/\n";
        printFolder(*c, depth + 1, out);
    }
    for (TSV_Path* t : f.FShapes) {
        const TRectF b = t->FData.outlineBounds();
        out << indent << t->FName << "  " << t->FGUID.toString() << "  " << mm(b.Right - b.Left)
            << " x " << mm(b.Bottom - b.Top) << " mm\n";
    }
}

} // namespace

std::string windowDataFolder() {
    return defaultDataFolder().toStdString();
}

int runTemplates(const std::string& dataFolder, bool asJson, std::ostream& out, std::ostream& err) {
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    ed.FLangID = cliLanguage();
    ed.templates().open(dataFolder);
    TTemplateRepository& repo = ed.templates().repository();
    repo.translateFolders(ed.FMultiLang, ed.FLangID);
    for (const std::string& e : repo.loadErrors())
        err << "sorvik-cli: skipped " << e << "\n";
    if (asJson) {
        json o = folderJson(repo.root());
        o.erase("name");
        o["count"] = repo.templates().size();
        out << o.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
    } else {
        printFolder(repo.root(), 0, out);
        out << repo.templates().size() << " templates in " << repo.folder() << "\n";
    }
    return kExitOk;
}

} // namespace sv::cli

#include "cli/CatalogCommand.h"

#include "cli/SorvikCli.h"
#include "editor/CatalogCommands.h"
#include "editor/SV_Editor.h"
#include "infra/FileIO.h"
#include "infra/NumberText.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace sv::cli {

namespace {

using json = nlohmann::ordered_json;

double hundredths(double v) {
    return std::round(v * 100) / 100;
}

json itemJson(const TSV_Catalog& i) {
    return {{"name", i.FName},
            {"guid", i.FGUID.toString()},
            {"price", double(i.FUnitPrice)},
            {"unit", i.FUnitStr},
            {"url", i.FURL},
            {"dpi", double(i.FImageDPI)},
            {"texture", i.hasTexture()},
            {"width_px", i.imageWidth()},
            {"height_px", i.imageHeight()},
            {"width_mm", hundredths(i.textureWidthMm())},
            {"height_mm", hundredths(i.textureHeightMm())},
            {"user_added", i.FUserAdded}};
}

json shopJson(const TSV_CatalogShop& s) {
    json o{{"name", s.FName},
           {"guid", s.FGUID.toString()},
           {"version", s.FVersion},
           {"url", s.FURL},
           {"brands", json::array()}};
    for (const auto& g : s.FItems) {
        json b{{"name", g->FName}, {"guid", g->FGUID.toString()}, {"leathers", json::array()}};
        for (const auto& i : g->FItems)
            b["leathers"].push_back(itemJson(*i));
        o["brands"].push_back(std::move(b));
    }
    return o;
}

// A session with the catalog of the data folder open; its reasons for skipped files
// go to `err`.
struct TCatalogSession {
    TScriptedPrompts Prompts;
    TSV_Editor Ed{Prompts};
    TCatalogSession(const std::string& dataFolder, std::ostream& err) {
        Ed.catalog().open(dataFolder);
        for (const auto& shown : Prompts.shownOf("status"))
            err << "sorvik-cli: " << shown.Text << "\n";
        Prompts.Shown.clear();
    }
    std::string lastError() const {
        auto errors = Prompts.shownOf("error");
        return errors.empty() ? std::string("failed") : errors.back().Text;
    }
};

} // namespace

int runCatalogList(const std::string& dataFolder, bool asJson, std::ostream& out,
                   std::ostream& err) {
    TCatalogSession session(dataFolder, err);
    const TSV_CatalogDict& dict = session.Ed.catalog().dict();
    if (asJson) {
        json o{{"folder", session.Ed.catalog().folder()}, {"shops", json::array()}};
        for (const auto& s : dict.FShops)
            o["shops"].push_back(shopJson(*s));
        out << o.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
        return kExitOk;
    }
    size_t leathers = 0;
    for (const auto& s : dict.FShops) {
        out << s->FName << "  " << s->FGUID.toString();
        if (s->FVersion > 0)
            out << "  version " << s->FVersion;
        out << "\n";
        for (const auto& g : s->FItems) {
            out << "  " << g->FName << "\n";
            for (const auto& i : g->FItems) {
                ++leathers;
                out << "    " << i->FName << "  " << i->FGUID.toString();
                if (i->FUnitPrice > 0)
                    out << "  " << formatGeneral(double(i->FUnitPrice), 7) << " " << i->FUnitStr;
                if (i->imageWidth() > 0)
                    out << "  " << i->imageWidth() << " x " << i->imageHeight()
                        << " px = " << formatGeneral(hundredths(i->textureWidthMm()), 10) << " x "
                        << formatGeneral(hundredths(i->textureHeightMm()), 10) << " mm";
                out << "\n";
            }
        }
    }
    out << dict.FShops.size() << " shops, " << leathers << " leathers in "
        << session.Ed.catalog().folder() << "\n";
    return kExitOk;
}

int runCatalogImport(const std::string& dataFolder, const std::string& file, std::ostream& out,
                     std::ostream& err) {
    TCatalogSession session(dataFolder, err);
    TCatalogCommands& c = session.Ed.catalog();
    const TImportResult r = c.importCatalogFile(file);
    if (!r.imported()) {
        err << "sorvik-cli: " << file << ": " << session.lastError() << "\n";
        return kExitFailure;
    }
    if (!c.save()) {
        err << "sorvik-cli: " << session.lastError() << "\n";
        return kExitFailure;
    }
    out << (r.Kind == TImportResult::TKind::Added ? "Imported " : "Replaced ") << r.Shop->FName
        << "  " << r.Shop->FGUID.toString() << " (" << r.Shop->itemCount() << " leathers";
    if (r.KeptItems > 0)
        out << ", " << r.KeptItems << " of your own kept";
    out << ")\n";
    return kExitOk;
}

int runCatalogExport(const std::string& dataFolder, const std::string& shop,
                     const std::string& outFile, std::ostream& out, std::ostream& err) {
    TCatalogSession session(dataFolder, err);
    const TSV_CatalogShop* s = session.Ed.catalog().dict().findShop(shop);
    if (!s) {
        err << "sorvik-cli: no shop has the GUID or name \"" << shop << "\"\n";
        return kExitFailure;
    }
    try {
        session.Ed.catalog().exportCatalogTo(*s, outFile);
    } catch (const sv::TFileError& e) {
        err << "sorvik-cli: " << e.what() << "\n";
        return kExitFailure;
    }
    out << "Exported " << s->FName << " to " << outFile << "\n";
    return kExitOk;
}

} // namespace sv::cli

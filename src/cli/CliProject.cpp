#include "cli/CliProject.h"

#include <cctype>
#include <filesystem>

#include "document/Crossings.h"

#include <map>
#include <set>
#include <sstream>

namespace sv::cli {

void loadCliProject(const std::string& path, TCliProject& project) {
    project.Irons.createSystemPrickingIrons(false, "en");
    project.Data = readProjectFile(path, project.Pallet.entries(), project.Irons,
                                   project.Pallet.currentLineValues());
}

nlohmann::ordered_json documentSummary(TShapeList& doc) {
    using json = nlohmann::ordered_json;
    json out;
    json layers = json::array();
    for (int id : doc.Layers())
        layers.push_back({{"id", id},
                          {"name", doc.GetLayerName(id)},
                          {"visible", doc.GetlayerVisible(id)},
                          {"independent", doc.GetIsIndependentLayer(id)}});
    out["layers"] = layers;

    std::map<std::string, int> counts;
    int holes = 0;
    std::set<const TPrickingIron*> irons;
    TBoundsAccumulator bounds;
    int32_t maxId = 0;
    for (size_t i = 0; i < doc.count(); ++i) {
        const TSV_Path& s = doc[i];
        ++counts[s.FShapeType];
        if (s.FShapeType == TSV_Path::kHole) {
            ++holes;
            if (s.FPrickingIron)
                irons.insert(s.FPrickingIron);
        }
        maxId = std::max(maxId, s.FID);
        // Bounds of what is drawn: every point of every outline.
        for (const TPathPoint& e : s.FData)
            if (e.Kind != TPathPointKind::Close)
                bounds.add(e.Point);
    }
    json c = json::object();
    for (const auto& [type, n] : counts)
        c[type] = n;
    out["counts"] = c;
    out["holes"] = {{"count", holes}, {"irons", irons.size()}};
    const TRectF& b = bounds.Rect;
    out["bounds"] = bounds.Any ? json::array({b.Left, b.Top, b.Right, b.Bottom}) : json(nullptr);
    json areas = json::array();
    for (size_t i = 0; i < doc.FPrintTarget.size(); ++i)
        areas.push_back({{"offset", {doc.FPrintOffset[i].X, doc.FPrintOffset[i].Y}},
                         {"offset_unit", doc.FPrintOffsetInPixels ? "px" : "mm"},
                         {"target", bool(doc.FPrintTarget[i])},
                         {"scalepos", doc.FPrintScalePos[i]}});
    out["print_areas"] = areas;
    // Meeting points as the program finds them when it opens the file: each shape with
    // the shapes before it, in file order.
    TDocumentCrossings crossings(doc);
    crossings.addAllInOrder();
    int crossing = 0, touch = 0;
    for (const TIntersection& ict : crossings.intersections().items())
        ++(ict.FIsCrossing ? crossing : touch);
    out["crossings"] = {{"crossing", crossing}, {"touch", touch}};
    out["memo"] = doc.FMemo;
    out["max_id"] = maxId;
    return out;
}

std::string summaryText(const nlohmann::ordered_json& s) {
    std::ostringstream o;
    auto str = [](const nlohmann::ordered_json& v) {
        return v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    };
    o << "Layers:\n";
    for (const auto& l : s["layers"])
        o << "  " << l["id"].get<int>() << " " << str(l["name"])
          << (l["visible"].get<bool>() ? "" : " (hidden)")
          << (l["independent"].get<bool>() ? " (independent)" : "") << "\n";
    o << "Shapes:\n";
    for (const auto& [type, n] : s["counts"].items())
        o << "  " << type << ": " << n.get<int>() << "\n";
    o << "Holes: " << s["holes"]["count"].get<int>() << " made with "
      << s["holes"]["irons"].get<size_t>() << " iron(s)\n";
    if (s.contains("crossings"))
        o << "Meeting points: " << s["crossings"]["crossing"].get<int>() << " crossing(s), "
          << s["crossings"]["touch"].get<int>() << " touch(es)\n";
    o << "Bounds (mm): " << str(s["bounds"]) << "\n";
    o << "Print areas: " << s["print_areas"].size() << "\n";
    o << "Largest id: " << s["max_id"].get<int>() << "\n";
    o << "Memo: " << str(s["memo"]) << "\n";
    return o.str();
}

std::string lowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool loadIntoSession(TSV_Editor& ed, TScriptedPrompts& prompts, const std::string& path,
                     std::ostream& err) {
    prompts.Answers.push_back(TPromptAnswer::No);
    const bool loaded = ed.loadProject(path);
    prompts.Answers.clear();
    if (!loaded) {
        auto errors = prompts.shownOf("error");
        err << "sorvik-cli: " << path << ": "
            << (errors.empty() ? std::string("cannot be read") : errors.back().Text) << "\n";
    }
    return loaded;
}

} // namespace sv::cli

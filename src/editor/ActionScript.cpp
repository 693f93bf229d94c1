#include "editor/ActionScript.h"

#include "infra/NumberText.h"

#include <set>

namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos)
            break;
        start = p + 1;
    }
    return out;
}

void runSelect(TSV_Editor& ed, const std::string& item, const std::string& arg) {
    if (arg == "all") {
        ed.actSelectAllExecute();
        return;
    }
    if (arg == "none") {
        ed.deselectAll();
        return;
    }
    std::set<int32_t> ids;
    for (const std::string& part : split(arg, ',')) {
        int32_t id = 0;
        if (!sv::parseIntText(trim(part), id))
            throw TActionScriptError(item, "\"" + part + "\" is not a shape id");
        if (!ed.PathList.findById(id))
            throw TActionScriptError(item, "no shape has the id " + std::to_string(id));
        ids.insert(id);
    }
    ed.deselectAll();
    for (const auto& s : ed.PathList.shapes())
        if (ids.count(s->FID))
            s->FSelected = true;
}

void runMouse(TSV_Editor& ed, const std::string& item, const std::string& arg) {
    std::vector<std::string> xy = split(arg, ',');
    double x = 0, y = 0;
    if (xy.size() != 2 || !sv::parseRealText(trim(xy[0]), x) || !sv::parseRealText(trim(xy[1]), y))
        throw TActionScriptError(item, "expected mouse:X,Y in millimetres");
    ed.FMousePos = TPointF::fromDouble(x, y);
}

} // namespace

void runActionScript(TSV_Editor& ed, TScriptedPrompts& prompts, const std::string& script) {
    for (const std::string& raw : split(script, ';')) {
        std::string item = trim(raw);
        if (item.empty())
            continue;
        if (item == "yes" || item == "no" || item == "cancel") {
            prompts.Answers.push_back(item == "yes"  ? TPromptAnswer::Yes
                                      : item == "no" ? TPromptAnswer::No
                                                     : TPromptAnswer::Cancel);
            continue;
        }
        size_t colon = item.find(':');
        std::string name = trim(item.substr(0, colon));
        std::optional<std::string> arg;
        if (colon != std::string::npos)
            arg = trim(item.substr(colon + 1));
        if (name == "select") {
            runSelect(ed, item, arg.value_or(""));
            continue;
        }
        if (name == "mouse") {
            runMouse(ed, item, arg.value_or(""));
            continue;
        }
        if (!ed.actions().has(name))
            throw TActionScriptError(item, "unknown action");
        if (!ed.actions().isEnabled(name))
            throw TActionScriptError(item, "not available now");
        size_t inputsBefore = prompts.Inputs.size();
        if (arg)
            prompts.Inputs.push_back(*arg);
        size_t errorsBefore = prompts.shownOf("error").size();
        ed.actions().execute(name);
        if (prompts.shownOf("error").size() > errorsBefore)
            throw TActionScriptError(item, prompts.shownOf("error").back().Text);
        if (arg && prompts.Inputs.size() > inputsBefore) {
            prompts.Inputs.clear();
            throw TActionScriptError(item, "this action takes no argument");
        }
    }
}

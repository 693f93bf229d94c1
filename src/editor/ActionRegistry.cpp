#include "editor/ActionRegistry.h"

void TActionRegistry::add(const std::string& name, std::function<void()> execute,
                          std::function<bool()> enabled) {
    FActions[name] = {std::move(execute), std::move(enabled)};
}

bool TActionRegistry::isEnabled(const std::string& name) const {
    auto it = FActions.find(name);
    if (it == FActions.end())
        return false;
    return !it->second.Enabled || it->second.Enabled();
}

bool TActionRegistry::execute(const std::string& name) {
    if (!isEnabled(name))
        return false;
    FActions.at(name).Execute();
    return true;
}

std::vector<std::string> TActionRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, action] : FActions)
        out.push_back(name);
    return out;
}

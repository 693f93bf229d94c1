#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// Commands by their action name ("actRotateCW5Deg"), so menus, shortcuts and sorvik-cli
// reach the same handlers. An action may say when it is available.
class TActionRegistry {
public:
    struct TAction {
        std::function<void()> Execute;
        std::function<bool()> Enabled; // empty: always available
    };

    void add(const std::string& name, std::function<void()> execute,
             std::function<bool()> enabled = {});
    bool has(const std::string& name) const { return FActions.count(name) != 0; }
    bool isEnabled(const std::string& name) const;
    // False when unknown or not available now; otherwise runs it.
    bool execute(const std::string& name);
    std::vector<std::string> names() const;

private:
    std::map<std::string, TAction> FActions;
};

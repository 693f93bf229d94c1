#pragma once

#include "editor/ToolKind.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TSV_Path;

// What the rules of many commands look at, worked out once per question rather than
// once per command, so that no rule walks the drawing: the selection (one entry per
// mandala set, as the commands see it) and whether any selected shape, a member of a set
// included, is a stitching hole.
struct TCommandContext {
    std::vector<TSV_Path*> Selected;
    bool HoleSelected = false;
    // The selection without dots and holes: the shapes commands on outlines act on.
    std::vector<TSV_Path*> outlines() const;
};

// One command as the whole program knows it: its action name (also its translation key),
// its English caption, its keys, the tool it belongs to, when it is available, whether it
// is on, and what it does. Menus, tool bars, shortcuts, the canvas's hot keys, the
// command states and `sorvik-cli run` all read this one row.
//
//     table.add("actUndo", "Undo", [this] { undo(); })
//         .keys({"Ctrl+Z"})
//         .enabledWhen([this](const TCommandContext&) { return canUndo(); });
struct TCommand {
    using TRule = std::function<bool(const TCommandContext&)>;

    std::string Name;
    std::string Caption;
    // Window shortcuts in portable text ("Ctrl+Alt+D"); the first is the one menus show.
    std::vector<std::string> Shortcuts;
    // Keys typed on the canvas itself ("G", "F6", "Ctrl+]"): letters in upper case.
    std::vector<std::string> HotKeys;
    std::optional<TToolKind> Tool; // a tool button: the tool it chooses
    std::function<void()> Execute;
    // When the command can run at all, from a menu or a script. Empty: always.
    TRule Enabled;
    // When menus and buttons offer it, narrower than Enabled: outside it the command
    // would only explain why it cannot act (two lines are needed, there is no layer
    // below), which a script may still want to hear. Empty: whenever it is enabled.
    TRule Offered;
    TRule Checked; // empty: not a toggle

    TCommand& keys(std::initializer_list<const char*> shortcuts);
    TCommand& hotKeys(std::initializer_list<const char*> keys);
    TCommand& tool(TToolKind kind);
    TCommand& enabledWhen(TRule rule);
    TCommand& checkedWhen(TRule rule);
    TCommand& offeredWhen(TRule rule);
    // The same for rules that need no context.
    TCommand& enabledWhen(std::function<bool()> rule);
    TCommand& checkedWhen(std::function<bool()> rule);
    TCommand& offeredWhen(std::function<bool()> rule);
};

// The state of a command as the shell shows it.
struct TCommandState {
    bool Enabled = true;         // enabled and offered
    std::optional<bool> Checked; // nullopt: not a toggle
    bool operator==(const TCommandState&) const = default;
};

// Every command, registered once. Registering a name twice is a programming error and
// throws std::logic_error.
class TCommandTable {
public:
    // How to build the context the rules read; without it the context is empty.
    void setContext(std::function<TCommandContext()> make) { FMakeContext = std::move(make); }

    TCommand& add(std::string name, std::string caption, std::function<void()> execute);
    const TCommand* find(const std::string& name) const;
    bool has(const std::string& name) const { return find(name) != nullptr; }
    bool isEnabled(const std::string& name) const;
    std::optional<bool> isChecked(const std::string& name) const;
    // False when unknown or not available now; otherwise runs it.
    bool execute(const std::string& name);

    // Names in alphabetical order, and the commands in the order they were registered.
    std::vector<std::string> names() const;
    std::vector<const TCommand*> commands() const;
    // The command a hot key or a shortcut runs, nullptr for none.
    const TCommand* findByHotKey(const std::string& key) const;
    const TCommand* findByShortcut(const std::string& key) const;

    // Every command's state, each rule asked once, against one context: what the menus,
    // buttons and the key handler's hot keys show.
    std::map<std::string, TCommandState> states() const { return states(context()); }
    std::map<std::string, TCommandState> states(const TCommandContext& ctx) const {
        std::map<std::string, TCommandState> out;
        updateStates(ctx, out);
        return out;
    }
    // The same written into `states`, whose entries of earlier calls are reused, so that
    // a change of selection costs no allocation.
    void updateStates(const TCommandContext& ctx,
                      std::map<std::string, TCommandState>& states) const;
    // The context the rules read now.
    TCommandContext context() const;

private:
    static bool rule(const TCommand::TRule& r, const TCommandContext& c) { return !r || r(c); }

    std::vector<std::unique_ptr<TCommand>> FOrder;
    std::map<std::string, TCommand*> FByName;
    std::function<TCommandContext()> FMakeContext;
};

// The key text of the hot-key column for a key typed on the canvas: a character in upper
// case ("G", "]", "*"), or a named key ("F6", "Delete") with its modifiers in front
// ("Ctrl+Shift+]").
std::string hotKeyText(const std::string& key, bool ctrl, bool shift);

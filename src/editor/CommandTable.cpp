#include "editor/CommandTable.h"

#include "model/SV_Path.h"

#include <algorithm>
#include <stdexcept>

std::vector<TSV_Path*> TCommandContext::outlines() const {
    std::vector<TSV_Path*> out;
    for (TSV_Path* s : Selected)
        if (!s->isType(TSV_Path::kDot) && !s->isType(TSV_Path::kHole))
            out.push_back(s);
    return out;
}

TCommand& TCommand::keys(std::initializer_list<const char*> shortcuts) {
    Shortcuts.assign(shortcuts.begin(), shortcuts.end());
    return *this;
}

TCommand& TCommand::hotKeys(std::initializer_list<const char*> keys) {
    HotKeys.assign(keys.begin(), keys.end());
    return *this;
}

TCommand& TCommand::tool(TToolKind kind) {
    Tool = kind;
    return *this;
}

TCommand& TCommand::enabledWhen(TRule rule) {
    Enabled = std::move(rule);
    return *this;
}

TCommand& TCommand::checkedWhen(TRule rule) {
    Checked = std::move(rule);
    return *this;
}

TCommand& TCommand::offeredWhen(TRule rule) {
    Offered = std::move(rule);
    return *this;
}

TCommand& TCommand::offeredWhen(std::function<bool()> rule) {
    return offeredWhen([rule = std::move(rule)](const TCommandContext&) { return rule(); });
}

TCommand& TCommand::enabledWhen(std::function<bool()> rule) {
    return enabledWhen([rule = std::move(rule)](const TCommandContext&) { return rule(); });
}

TCommand& TCommand::checkedWhen(std::function<bool()> rule) {
    return checkedWhen([rule = std::move(rule)](const TCommandContext&) { return rule(); });
}

TCommand& TCommandTable::add(std::string name, std::string caption, std::function<void()> execute) {
    if (FByName.count(name))
        throw std::logic_error("Command registered twice: " + name);
    auto c = std::make_unique<TCommand>();
    c->Name = std::move(name);
    c->Caption = std::move(caption);
    c->Execute = std::move(execute);
    TCommand& ref = *c;
    FByName[ref.Name] = &ref;
    FOrder.push_back(std::move(c));
    return ref;
}

const TCommand* TCommandTable::find(const std::string& name) const {
    auto it = FByName.find(name);
    return it == FByName.end() ? nullptr : it->second;
}

TCommandContext TCommandTable::context() const {
    return FMakeContext ? FMakeContext() : TCommandContext{};
}

bool TCommandTable::isEnabled(const std::string& name) const {
    const TCommand* c = find(name);
    return c && rule(c->Enabled, context());
}

std::optional<bool> TCommandTable::isChecked(const std::string& name) const {
    const TCommand* c = find(name);
    if (!c || !c->Checked)
        return std::nullopt;
    return c->Checked(context());
}

bool TCommandTable::execute(const std::string& name) {
    const TCommand* c = find(name);
    if (!c || !rule(c->Enabled, context()))
        return false;
    // A copy: the command may register or replace others while it runs.
    std::function<void()> run = c->Execute;
    run();
    return true;
}

std::vector<std::string> TCommandTable::names() const {
    std::vector<std::string> out;
    out.reserve(FByName.size());
    for (const auto& [name, c] : FByName)
        out.push_back(name);
    return out;
}

std::vector<const TCommand*> TCommandTable::commands() const {
    std::vector<const TCommand*> out;
    out.reserve(FOrder.size());
    for (const auto& c : FOrder)
        out.push_back(c.get());
    return out;
}

const TCommand* TCommandTable::findByHotKey(const std::string& key) const {
    for (const auto& c : FOrder)
        if (std::find(c->HotKeys.begin(), c->HotKeys.end(), key) != c->HotKeys.end())
            return c.get();
    return nullptr;
}

const TCommand* TCommandTable::findByShortcut(const std::string& key) const {
    for (const auto& c : FOrder)
        if (std::find(c->Shortcuts.begin(), c->Shortcuts.end(), key) != c->Shortcuts.end())
            return c.get();
    return nullptr;
}

void TCommandTable::updateStates(const TCommandContext& ctx,
                                 std::map<std::string, TCommandState>& states) const {
    for (const auto& c : FOrder) {
        TCommandState& s = states[c->Name];
        s.Enabled = rule(c->Enabled, ctx) && rule(c->Offered, ctx);
        s.Checked = c->Checked ? std::optional<bool>(c->Checked(ctx)) : std::nullopt;
    }
}

std::string hotKeyText(const std::string& key, bool ctrl, bool shift) {
    std::string out;
    if (ctrl)
        out += "Ctrl+";
    if (shift)
        out += "Shift+";
    return out + key;
}

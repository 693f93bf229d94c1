#include "editor/Prompts.h"

namespace {
template <class T> T popOr(std::deque<T>& q, T fallback) {
    if (q.empty())
        return fallback;
    T v = std::move(q.front());
    q.pop_front();
    return v;
}
} // namespace

void TScriptedPrompts::showError(const std::string& key, const std::string& text) {
    Shown.push_back({"error", key, text});
}

void TScriptedPrompts::showInformation(const std::string& key, const std::string& text) {
    Shown.push_back({"information", key, text});
}

TPromptAnswer TScriptedPrompts::ask(const std::string& key, const std::string& text,
                                    bool withCancel) {
    Shown.push_back({"question", key, text});
    TPromptAnswer a = popOr(Answers, TPromptAnswer::Yes);
    if (a == TPromptAnswer::Cancel && !withCancel)
        a = TPromptAnswer::No; // closing a Yes/No box answers No
    return a;
}

std::optional<std::string> TScriptedPrompts::inputBox(const std::string& caption,
                                                      const std::string& prompt,
                                                      const std::string& initial) {
    Shown.push_back({"input", caption, prompt + " [" + initial + "]"});
    return popOr(Inputs, std::optional<std::string>());
}

std::optional<std::string> TScriptedPrompts::openFileName(const std::string& filter,
                                                          const std::string&,
                                                          const std::string& initialPath) {
    Shown.push_back({"open", filter, initialPath});
    return popOr(FileNames, std::optional<std::string>());
}

std::optional<std::string> TScriptedPrompts::chooseFolder(const std::string& title,
                                                          const std::string& initialPath) {
    Shown.push_back({"folder", title, initialPath});
    return popOr(FileNames, std::optional<std::string>());
}

std::optional<std::string> TScriptedPrompts::saveFileName(const std::string& filter,
                                                          const std::string&,
                                                          const std::string& initialPath,
                                                          const std::string& title) {
    Shown.push_back({"save", title.empty() ? filter : title + "|" + filter, initialPath});
    return popOr(FileNames, std::optional<std::string>());
}

std::optional<TAlphaColor> TScriptedPrompts::chooseColor(TAlphaColor) {
    return popOr(Colors, std::optional<TAlphaColor>());
}

std::vector<TScriptedPrompts::TShown> TScriptedPrompts::shownOf(const std::string& kind) const {
    std::vector<TShown> out;
    for (const TShown& s : Shown)
        if (s.Kind == kind)
            out.push_back(s);
    return out;
}

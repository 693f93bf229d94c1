#pragma once

#include "model/SV_Path.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// Every question a command asks the user goes through this interface: the window
// answers with Qt dialogs, tests and sorvik-cli with a script. A message is identified by
// its translation key; `text` is the text already looked up (English when the table has
// none), so an implementation can show it as it is.
enum class TPromptAnswer { Yes, No, Cancel };

class TSV_Prompts {
public:
    virtual ~TSV_Prompts() = default;

    virtual void showError(const std::string& key, const std::string& text) = 0;
    virtual void showInformation(const std::string& key, const std::string& text) = 0;
    // Yes/No/Cancel question; `withCancel` false offers Yes and No only.
    virtual TPromptAnswer ask(const std::string& key, const std::string& text, bool withCancel) = 0;
    // The one-line input box; nullopt when cancelled.
    virtual std::optional<std::string>
    inputBox(const std::string& caption, const std::string& prompt, const std::string& initial) = 0;
    // File dialogs; `filter` is "Description|*.ext". nullopt when cancelled. A save dialog
    // takes a title ("SVG Export"); an empty one leaves the platform's.
    virtual std::optional<std::string> openFileName(const std::string& filter,
                                                    const std::string& defaultExt,
                                                    const std::string& initialPath) = 0;
    virtual std::optional<std::string> saveFileName(const std::string& filter,
                                                    const std::string& defaultExt,
                                                    const std::string& initialPath,
                                                    const std::string& title) = 0;
    // A folder chooser with `title`; nullopt when cancelled.
    virtual std::optional<std::string> chooseFolder(const std::string& title,
                                                    const std::string& initialPath) = 0;
    virtual std::optional<TAlphaColor> chooseColor(TAlphaColor initial) = 0;
    virtual void setBusy(bool busy) = 0;
    // Inside a busy stretch: the share done (0..1). The window shows a progress overlay
    // once the stretch has lasted half a second and keeps painting meanwhile.
    virtual void busyProgress(double /*fraction*/) {}
    virtual void setStatusText(const std::string& text) = 0;
};

// Answers from a queue, for tests and the command line. A question without a queued
// answer takes the default button of the program's question boxes, Yes; an input box or
// file dialog without one is cancelled. Everything shown is recorded.
class TScriptedPrompts : public TSV_Prompts {
public:
    struct TShown {
        std::string
            Kind; // "error", "information", "question", "input", "open", "save", "folder", "status"
        std::string Key;
        std::string Text;
    };

    std::deque<TPromptAnswer> Answers;
    std::deque<std::optional<std::string>> Inputs;
    std::deque<std::optional<std::string>> FileNames;
    std::deque<std::optional<TAlphaColor>> Colors;
    std::vector<TShown> Shown;
    int BusyDepth = 0;

    void showError(const std::string& key, const std::string& text) override;
    void showInformation(const std::string& key, const std::string& text) override;
    TPromptAnswer ask(const std::string& key, const std::string& text, bool withCancel) override;
    std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override;
    std::optional<std::string> openFileName(const std::string& filter,
                                            const std::string& defaultExt,
                                            const std::string& initialPath) override;
    std::optional<std::string> saveFileName(const std::string& filter,
                                            const std::string& defaultExt,
                                            const std::string& initialPath,
                                            const std::string& title) override;
    // Answered from FileNames, like the file dialogs.
    std::optional<std::string> chooseFolder(const std::string& title,
                                            const std::string& initialPath) override;
    std::optional<TAlphaColor> chooseColor(TAlphaColor initial) override;
    void setBusy(bool busy) override { BusyDepth += busy ? 1 : -1; }
    void setStatusText(const std::string& text) override { Shown.push_back({"status", "", text}); }

    // Messages of one kind ("error", ...), in order.
    std::vector<TShown> shownOf(const std::string& kind) const;
};

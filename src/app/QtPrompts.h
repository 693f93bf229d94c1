#pragma once

#include "editor/Prompts.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>

class QWidget;

// The questions of the editing session answered with Qt's own dialogs. Message boxes,
// the input box and the file and colour dialogs are modal on the main window; the busy
// cursor nests, so a command that shows it inside another one does not clear it early.
class TQtPrompts : public TSV_Prompts {
public:
    // `parent` owns the dialogs' position; `status` shows a line in the status bar.
    TQtPrompts(QWidget* parent, std::function<void(const QString&)> status);
    ~TQtPrompts() override;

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
    std::optional<std::string> chooseFolder(const std::string& title,
                                            const std::string& initialPath) override;
    std::optional<TAlphaColor> chooseColor(TAlphaColor initial) override;
    void setBusy(bool busy) override;
    void busyProgress(double fraction) override;
    bool isBusy() const { return FBusyDepth > 0; }
    // Busy stretches shorter than this show only the wait cursor.
    int FOverlayDelayMs = 500;
    // The program's own data folder: file dialogs never start in it (nor below it, where
    // the demo lives), but in the user's documents folder.
    QString FDataFolder;
    // Where a file dialog opens for this path: its folder, or the documents folder when
    // there is none or it lies in the data folder.
    QString startFolder(const std::string& initialPath) const;
    void setStatusText(const std::string& text) override;

    // "Sorvik|*.svk|All|*.*" -> "Sorvik (*.svk);;All (*.*)".
    static QString qtFilter(const std::string& filter);

private:
    QWidget* FParent;
    std::function<void(const QString&)> FStatus;
    int FBusyDepth = 0;
    QElapsedTimer FBusySince;
};

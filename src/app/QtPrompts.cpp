// The prompts of the editing session over Qt dialogs.
#include "app/QtPrompts.h"

#include "app/BusyOverlay.h"

#include "infra/Version.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStringList>

namespace {
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
QString productName() {
    return QString::fromLatin1(sv::kProductName);
}
} // namespace

TQtPrompts::TQtPrompts(QWidget* parent, std::function<void(const QString&)> status)
    : FParent(parent), FStatus(std::move(status)) {}

TQtPrompts::~TQtPrompts() {
    // A command that threw between setBusy(true) and setBusy(false) must not leave the
    // application with a wait cursor after the window is gone.
    while (FBusyDepth > 0)
        setBusy(false);
}

void TQtPrompts::showError(const std::string& /*key*/, const std::string& text) {
    QMessageBox::critical(FParent, productName(), qs(text));
}

void TQtPrompts::showInformation(const std::string& /*key*/, const std::string& text) {
    QMessageBox::information(FParent, productName(), qs(text));
}

TPromptAnswer TQtPrompts::ask(const std::string& /*key*/, const std::string& text,
                              bool withCancel) {
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    // Yes is the default button of every question the program asks.
    QMessageBox::StandardButton b =
        QMessageBox::warning(FParent, productName(), qs(text), buttons, QMessageBox::Yes);
    switch (b) {
    case QMessageBox::Yes:
        return TPromptAnswer::Yes;
    case QMessageBox::Cancel:
        return TPromptAnswer::Cancel;
    default:
        // Closing a Yes/No box by its frame or Escape counts as No; with Cancel offered,
        // Escape is Cancel and returned above.
        return withCancel && b != QMessageBox::No ? TPromptAnswer::Cancel : TPromptAnswer::No;
    }
}

std::optional<std::string> TQtPrompts::inputBox(const std::string& caption,
                                                const std::string& prompt,
                                                const std::string& initial) {
    bool ok = false;
    QString v = QInputDialog::getText(FParent, qs(caption), qs(prompt), QLineEdit::Normal,
                                      qs(initial), &ok);
    if (!ok)
        return std::nullopt;
    return v.toStdString();
}

QString TQtPrompts::qtFilter(const std::string& filter) {
    QStringList parts = qs(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << QString("%1 (%2)").arg(parts[i], patterns);
    }
    return out.join(";;");
}

QString TQtPrompts::startFolder(const std::string& initialPath) const {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (initialPath.empty())
        return documents;
    const QString folder = QFileInfo(qs(initialPath)).absolutePath();
    if (!FDataFolder.isEmpty()) {
        const QString data = QDir(FDataFolder).absolutePath();
        if (folder == data || folder.startsWith(data + "/"))
            return documents;
    }
    return folder;
}

std::optional<std::string> TQtPrompts::openFileName(const std::string& filter,
                                                    const std::string& /*defaultExt*/,
                                                    const std::string& initialPath) {
    QString name = QFileDialog::getOpenFileName(FParent, QString(), startFolder(initialPath),
                                                qtFilter(filter));
    if (name.isEmpty())
        return std::nullopt;
    return name.toStdString();
}

std::optional<std::string> TQtPrompts::saveFileName(const std::string& filter,
                                                    const std::string& defaultExt,
                                                    const std::string& initialPath,
                                                    const std::string& title) {
    QFileDialog dlg(FParent, qs(title), startFolder(initialPath), qtFilter(filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(qs(defaultExt));
    if (!initialPath.empty())
        dlg.selectFile(QFileInfo(qs(initialPath)).fileName());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().front().toStdString();
}

std::optional<std::string> TQtPrompts::chooseFolder(const std::string& title,
                                                    const std::string& initialPath) {
    QString name = QFileDialog::getExistingDirectory(FParent, qs(title), startFolder(initialPath));
    if (name.isEmpty())
        return std::nullopt;
    return name.toStdString();
}

std::optional<TAlphaColor> TQtPrompts::chooseColor(TAlphaColor initial) {
    QColor c = QColorDialog::getColor(QColor::fromRgba(initial), FParent, QString(),
                                      QColorDialog::ShowAlphaChannel);
    if (!c.isValid())
        return std::nullopt;
    return TAlphaColor(c.rgba());
}

void TQtPrompts::setBusy(bool busy) {
    if (busy) {
        if (FBusyDepth++ == 0)
            FBusySince.start();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (FBusyDepth > 0) {
        --FBusyDepth;
        QApplication::restoreOverrideCursor();
        if (FBusyDepth == 0 && TLaunchHUD::IsShown())
            TLaunchHUD::Hide();
    }
}

void TQtPrompts::busyProgress(double fraction) {
    if (FBusyDepth == 0 || !FParent)
        return;
    // Short work shows only the cursor; from half a second on the overlay tells how far it
    // got, and the window goes on painting (user input waits until the work is done).
    if (!TLaunchHUD::IsShown()) {
        if (FBusySince.elapsed() < FOverlayDelayMs)
            return;
        TLaunchHUD::Show(FParent->window(), QStringLiteral("Working…"));
    }
    TLaunchHUD::setProgress(fraction);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TQtPrompts::setStatusText(const std::string& text) {
    if (FStatus)
        FStatus(qs(text));
}

#include "editor/AutoSave.h"

#include "editor/SV_Editor.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
const std::string kRecoveryPrefix = "autosave";
const std::string kSetAsidePrefix = "delete_anytime";
const std::string kRecoveryExt = ".tmp";

bool isRecoveryFileName(const std::string& name) {
    return name.size() >= kRecoveryPrefix.size() + kRecoveryExt.size() &&
           name.starts_with(kRecoveryPrefix) && name.ends_with(kRecoveryExt);
}

// "autosave_1234.tmp" becomes "delete_anytime_1234.tmp", or "delete_anytime_1234a.tmp",
// "...aa.tmp" and so on when that name is taken: an earlier failed recovery is never
// overwritten. Only the file's own name changes, whatever the folders are called.
fs::path setAsideName(const fs::path& file) {
    std::string name = file.filename().string();
    name = kSetAsidePrefix + name.substr(kRecoveryPrefix.size());
    fs::path target = file.parent_path() / name;
    std::error_code ec;
    while (fs::exists(target, ec)) {
        name.insert(name.size() - kRecoveryExt.size(), "a");
        target = file.parent_path() / name;
    }
    return target;
}
} // namespace

TAutoSave::TAutoSave(TSV_Editor& editor) : FEd(editor) {
    std::random_device device;
    FRandomStr = std::to_string(std::uniform_int_distribution<int>(0, 9999)(device));
}

std::string TAutoSave::recoveryFilePath() const {
    if (FEd.FDataFolder.empty())
        return {};
    return FEd.FDataFolder + "/" + kRecoveryPrefix + "_" + FRandomStr + kRecoveryExt;
}

bool TAutoSave::tick(TTime now) {
    TShapeList& doc = FEd.PathList;
    // The error box of a failed write runs its own event loop, in which the timer fires.
    if (FInTick)
        return false;
    if (!doc.FIsChanged || doc.FLastChangeTime <= doc.FLastSavedTime)
        return false;
    if (now - doc.FLastOperatedTime < kQuietTime || now - doc.FLastSavedTime < kQuietTime)
        return false;

    const std::string userFile = FEd.FFilename;
    if (!FEd.FOptions.FUseAutoSave || userFile.empty()) {
        std::string recovery = recoveryFilePath();
        if (recovery.empty())
            return false; // no data folder: nowhere to keep a copy
        FEd.FFilename = recovery;
    }
    const TTime changeTime = doc.FLastChangeTime;

    FInTick = true;
    const bool written = FEd.writeCurrentFile(!FFailureReported);
    FInTick = false;
    FFailureReported = !written;

    // The user has not saved: the name stays theirs and the project stays changed. The
    // change time is put back too, so the saved time is now later and the same content
    // is not written again every few seconds; a failed write is retried on the next tick.
    FEd.FFilename = userFile;
    doc.FIsChanged = true;
    doc.FLastChangeTime = changeTime;
    FEd.view().updateWindowTitle(userFile);
    return written;
}

void TAutoSave::removeRecoveryFile() {
    std::string path = recoveryFilePath();
    if (path.empty())
        return;
    std::error_code ec;
    fs::remove(path, ec);
}

bool TAutoSave::recoverAtStartup() {
    if (FEd.FDataFolder.empty())
        return false;
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(FEd.FDataFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (isRecoveryFileName(it->path().filename().string()) && it->is_regular_file(typeError))
            found.push_back(it->path());
    }
    // The folder lists in no particular order; by name, every start takes the same one.
    std::sort(found.begin(), found.end());

    for (const fs::path& file : found) {
        // Another window starting at the same time may have taken it already.
        if (!fs::exists(file, ec))
            continue;
        fs::path moved = setAsideName(file);
        fs::rename(file, moved, ec);
        if (ec)
            continue; // left as it is for a later start
        if (!FEd.loadProject(moved.string(), false)) {
            FEd.prompts().showError("", "Autosave data error: \n" + moved.string());
            continue;
        }
        fs::remove(moved, ec);
        // The work belongs to no file yet, and it is not saved anywhere the user chose.
        FEd.FFilename.clear();
        FEd.view().updateWindowTitle(FEd.FFilename);
        FEd.setChanged(true);
        return true;
    }
    return false;
}

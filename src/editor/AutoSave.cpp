#include "editor/AutoSave.h"

#include "editor/SV_Editor.h"
#include "files/ProjectFile.h"
#include "infra/FileIO.h"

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
const std::string kLockExt = ".lock";

bool isRecoveryFileName(const std::string& name) {
    return name.size() >= kRecoveryPrefix.size() + kRecoveryExt.size() &&
           name.starts_with(kRecoveryPrefix) && name.ends_with(kRecoveryExt);
}

bool isLockFileName(const std::string& name) {
    return name.size() >= kRecoveryPrefix.size() + kLockExt.size() &&
           name.starts_with(kRecoveryPrefix) && name.ends_with(kLockExt);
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

TAutoSave::~TAutoSave() {
    // A write still running finishes before its file's lock is given up.
    if (FWrite.valid())
        FWrite.wait();
    FLock.releaseAndRemove();
}

std::string TAutoSave::recoveryFilePath() const {
    if (FEd.FDataFolder.empty())
        return {};
    return FEd.FDataFolder + "/" + kRecoveryPrefix + "_" + FRandomStr + kRecoveryExt;
}

std::string TAutoSave::lockFilePath(const std::string& recoveryFile) {
    std::string path = recoveryFile;
    if (path.ends_with(kRecoveryExt))
        path.resize(path.size() - kRecoveryExt.size());
    return path + kLockExt;
}

bool TAutoSave::ownsRecoveryFile() const {
    return FLock.isLocked() && !FEd.FDataFolder.empty() &&
           FLock.path() == lockFilePath(recoveryFilePath());
}

bool TAutoSave::claimRecoveryFile() {
    FClaimError.clear();
    if (ownsRecoveryFile())
        return true;
    // Another folder or another number: the name held until now is given up, and a
    // copy written under it becomes a leftover for the next start-up.
    FLock.releaseAndRemove();
    if (FEd.FDataFolder.empty())
        return false;

    std::random_device device;
    std::uniform_int_distribution<int> draw(0, 9999);
    // The session's own number first, then random ones; should a folder be that full,
    // every number in turn.
    constexpr int kDraws = 100;
    for (int attempt = 0; attempt < kDraws + 10000; ++attempt) {
        std::string number = attempt == 0       ? FRandomStr
                             : attempt < kDraws ? std::to_string(draw(device))
                                                : std::to_string(attempt - kDraws);
        const std::string recovery =
            FEd.FDataFolder + "/" + kRecoveryPrefix + "_" + number + kRecoveryExt;
        if (!FLock.tryLock(lockFilePath(recovery))) {
            if (!FLock.errorText().empty()) {
                // The folder itself refuses: another number would fare no better.
                FClaimError = FLock.errorText();
                return false;
            }
            continue; // a running session's
        }
        std::error_code ec;
        if (fs::symlink_status(recovery, ec).type() != fs::file_type::not_found) {
            // Left by a session that has ended: it waits for the next start-up.
            FLock.release();
            continue;
        }
        FRandomStr = number;
        return true;
    }
    FClaimError = "No free name for a recovery file in \"" + FEd.FDataFolder + "\"";
    return false;
}

bool TAutoSave::tick(TTime now) {
    TShapeList& doc = FEd.PathList;
    // The error box of a failed write runs its own event loop, in which the timer fires.
    if (FInTick)
        return false;
    if (FWrite.valid()) {
        // A write made without a thread (deferred) is made now, by the collecting.
        if (FWrite.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
            return false;
        collectWrite(true);
    }
    if (!doc.FIsChanged || doc.FLastChangeTime <= doc.FLastSavedTime)
        return false;
    if (now - doc.FLastOperatedTime < kQuietTime || now - doc.FLastSavedTime < kQuietTime)
        return false;

    std::string target = FEd.FFilename;
    if (!FEd.FOptions.FUseAutoSave || target.empty()) {
        if (FEd.FDataFolder.empty())
            return false; // no data folder: nowhere to keep a copy
        if (!claimRecoveryFile()) {
            // Reported like a failed write: once, and retried every second.
            if (!FFailureReported) {
                FFailureReported = true;
                FInTick = true;
                FEd.prompts().showError("", FClaimError);
                FInTick = false;
            }
            return false;
        }
        target = recoveryFilePath();
    }
    // In the middle of a gesture the drawing is between two recorded states: the next
    // tick after it ends writes the recorded one.
    auto copy = FEd.projectSaveCopy();
    if (!copy)
        return false;

    // The copy shares the drawing's recorded shapes, so taking it costs next to nothing;
    // the text of a large drawing takes long to make and write, and is made on a thread
    // of its own so that the window never waits for it. The user has not saved: the name
    // stays theirs and the project stays changed. The saved time is the moment of the
    // copy, so the same content is not written again and an edit during the write is.
    FWriteCopy = std::make_shared<const TProjectSaveCopy>(std::move(*copy));
    FWriteTarget = target;
    FSavedTimeBefore = doc.FLastSavedTime;
    doc.FLastSavedTime = now;
    auto write = [text = FWriteCopy, target]() -> std::string {
        try {
            sv::writeFileAtomically(target, projectFileText(*text));
            return {};
        } catch (const std::exception& e) {
            return e.what();
        }
    };
    try {
        FWrite = std::async(std::launch::async, write);
    } catch (const std::system_error&) {
        // No thread to be had: the copy is written on this thread at the next tick rather
        // than not at all.
        FWrite = std::async(std::launch::deferred, write);
    }
    return true;
}

bool TAutoSave::waitForWrite() {
    if (!FWrite.valid())
        return false;
    return collectWrite(true);
}

bool TAutoSave::collectWrite(bool report) {
    const std::string error = FWrite.get();
    // The copy's shapes are let go here, on the thread that made them.
    FWriteCopy.reset();
    if (error.empty()) {
        FFailureReported = false;
        FEd.prompts().setStatusText("Saved " + fs::path(FWriteTarget).filename().string());
        return true;
    }
    // Retried on the next tick; the box is shown once until a write succeeds again.
    FEd.PathList.FLastSavedTime = FSavedTimeBefore;
    if (report && !FFailureReported) {
        FFailureReported = true;
        FInTick = true;
        FEd.prompts().showError("", error);
        FInTick = false;
    }
    return false;
}

void TAutoSave::removeRecoveryFile() {
    // A write still running would bring the file back after it was removed.
    if (FWrite.valid())
        collectWrite(false);
    // Without the lock the name may be another session's, or a leftover of one that
    // ended: neither is this session's to remove.
    if (!ownsRecoveryFile())
        return;
    std::error_code ec;
    fs::remove(recoveryFilePath(), ec);
}

bool TAutoSave::recoverAtStartup() {
    if (FEd.FDataFolder.empty())
        return false;
    std::vector<fs::path> found;
    std::vector<fs::path> locks;
    std::error_code ec;
    for (fs::directory_iterator it(FEd.FDataFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (isRecoveryFileName(name) && it->is_regular_file(typeError))
            found.push_back(it->path());
        else if (isLockFileName(name))
            locks.push_back(it->path());
    }
    // The folder lists in no particular order; by name, every start takes the same one.
    std::sort(found.begin(), found.end());

    // A lock file nobody holds and without its recovery file is what a session that
    // never wrote a copy leaves when it is killed.
    for (const fs::path& lockFile : locks) {
        sv::TFileLock stale;
        if (!stale.tryLock(lockFile.string(), sv::TFileLock::TOpen::ExistingOnly))
            continue;
        std::string recovery = lockFile.string();
        recovery.resize(recovery.size() - kLockExt.size());
        recovery += kRecoveryExt;
        if (fs::symlink_status(recovery, ec).type() == fs::file_type::not_found)
            stale.releaseAndRemove();
    }

    for (const fs::path& file : found) {
        // The owner's lock: held means the session that writes this file is running.
        // Held by us while the file is taken, so no other start takes it too.
        sv::TFileLock owner;
        if (!owner.tryLock(lockFilePath(file.string())))
            continue;
        // Another window starting at the same time may have taken it already.
        if (!fs::exists(file, ec)) {
            owner.releaseAndRemove();
            continue;
        }
        fs::path moved = setAsideName(file);
        fs::rename(file, moved, ec);
        if (ec)
            continue; // left as it is for a later start
        owner.releaseAndRemove();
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

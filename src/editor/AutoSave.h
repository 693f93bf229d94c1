#pragma once

#include "document/ShapeList.h"
#include "infra/FileLock.h"

#include <chrono>
#include <future>
#include <memory>
#include <string>

class TSV_Editor;
struct TProjectSaveCopy;

// Keeps the user's work safe between saves. The window's timer calls tick() every
// second; a few seconds after the last edit the project is written either into its own
// file (when the user chose automatic saving, option FUseAutoSave, and the project has
// a name) or into a recovery file in the data folder. An automatic save never counts as
// the user saving: the project stays changed, so closing still asks.
//
// A recovery file outlives a crash or a forced end; the next start-up takes it back as
// an unnamed, changed project (recoverAtStartup). Saving or consciously discarding the
// work removes it.
//
// Several windows may share one data folder. A recovery file belongs to its session for
// as long as the session lives: the session holds a lock on "autosave_N.lock" beside
// "autosave_N.tmp", which the system drops when the process ends, however it ends. A
// start-up takes back only files whose lock it can take, so a running window's copy is
// never taken from it, and a session picks a number no live or left-over file has.
class TAutoSave {
public:
    using TTime = TShapeList::TTime;
    // How long the user must have paused, and how long ago the last save must be.
    static constexpr std::chrono::seconds kQuietTime{3};

    // Draws FRandomStr.
    explicit TAutoSave(TSV_Editor& editor);
    // Gives up the lock and its file; a recovery file still there is left for the next
    // start-up.
    ~TAutoSave();
    TAutoSave(const TAutoSave&) = delete;
    TAutoSave& operator=(const TAutoSave&) = delete;

    // Decimal text of a number from 0 to 9999 drawn once per session: windows sharing a
    // data folder write different recovery files. Tests may set it; claimRecoveryFile
    // keeps it when that number is free and draws another when it is not.
    std::string FRandomStr;

    // The data folder + "/autosave_" + FRandomStr + ".tmp"; empty without a data folder.
    std::string recoveryFilePath() const;
    // The lock file that goes with a recovery file: ".tmp" replaced by ".lock".
    static std::string lockFilePath(const std::string& recoveryFile);

    // Makes this session the owner of a recovery file name in the data folder: locks
    // "autosave_N.lock" for FRandomStr, or for another number when that one is locked by
    // a live session or its recovery file is a leftover waiting for the next start-up.
    // Runs before the first write into the recovery file; does nothing while the
    // session already owns the name for the current data folder. False when the data
    // folder is not set or no lock could be taken (claimError() tells why).
    bool claimRecoveryFile();
    // True while this session holds the lock of recoveryFilePath().
    bool ownsRecoveryFile() const;
    const std::string& claimError() const { return FClaimError; }

    // One timer tick at time `now`. Starts a save when the project is changed since the
    // last save and both the last edit and the last save are at least kQuietTime ago:
    // the drawing's recorded state is taken at once and written on another thread, so a
    // large drawing never holds up the window. A tick first collects a write that has
    // ended (its status text, or its error shown once) and starts none while one runs.
    // The file name stays the user's and the project stays changed. Returns true when a
    // write was started.
    bool tick(TTime now);
    // Waits for the running write and collects it; true when it wrote its file. Saving
    // waits first, so that an older automatic copy never lands after the user's save.
    bool waitForWrite();

    // Deletes this session's recovery file if it exists. A session that never claimed
    // a name has no file, and leaves alone whatever another session wrote.
    void removeRecoveryFile();

    // Takes back the first recovery file in the data folder whose owner is gone and that
    // loads: its lock is taken (a file whose lock is held belongs to a running session
    // and is skipped), it is renamed to "delete_anytime..." (so a file that crashes the
    // loader is not read at every start), loaded, then deleted; the project is unnamed
    // and changed. A file that cannot be loaded is reported and left under its new name.
    // Lock files of ended sessions without a recovery file are removed. True when a file
    // was taken.
    bool recoverAtStartup();

private:
    TSV_Editor& FEd;
    sv::TFileLock FLock;
    std::string FClaimError;
    // A failed write is retried every second; its error box is shown only once until a
    // write succeeds again, and not again while that box is still open.
    bool FFailureReported = false;
    bool FInTick = false;

    // Collects the ended write: true when it wrote its file; a failure is retried on a
    // later tick and shown when `report`.
    bool collectWrite(bool report);
    // The write on its own thread (its error text, empty when it wrote the file), what it
    // writes and where, and the saved time to return to if it fails.
    std::future<std::string> FWrite;
    std::shared_ptr<const TProjectSaveCopy> FWriteCopy;
    std::string FWriteTarget;
    TTime FSavedTimeBefore{};
};

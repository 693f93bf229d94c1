#pragma once

#include <string>

namespace sv {

// An exclusive advisory lock on a file (flock), held until release() or destruction. The
// system drops it when the process ends, however it ends (a crash, a kill), so a lock
// that can be taken means its former holder is gone. Two locks on the same file conflict
// also inside one process, so two sessions of one program keep apart as two programs do.
//
// The descriptor is not inherited by programs this one starts, so a second window
// started from the first does not keep the first one's lock alive.
class TFileLock {
public:
    enum class TOpen { CreateIfMissing, ExistingOnly };

    TFileLock() = default;
    ~TFileLock() { release(); }
    TFileLock(TFileLock&& other) noexcept;
    TFileLock& operator=(TFileLock&& other) noexcept;
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Takes the lock on `path` without waiting; any lock held before is released first.
    // False when someone else holds it, or the file cannot be opened or created (then
    // errorText() tells why). A lock won on a file that was removed or replaced while
    // this call ran is dropped and tried again on the file now at `path`, so removing a
    // lock file while holding it (releaseAndRemove) never lets two holders in.
    bool tryLock(const std::string& path, TOpen open = TOpen::CreateIfMissing);

    bool isLocked() const { return FFd >= 0; }
    const std::string& path() const { return FPath; }
    // Why the last tryLock failed: empty when someone else held the lock.
    const std::string& errorText() const { return FError; }

    void release();
    // Removes the file while the lock is still held, then releases it: whoever opened
    // the file meanwhile finds it gone once they win the lock, and tries again.
    void releaseAndRemove();

private:
    int FFd = -1;
    std::string FPath;
    std::string FError;
};

} // namespace sv

#include "infra/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sv {

namespace {
std::string reason(const char* what, const std::string& path, int error) {
    std::string text = what;
    text += " \"";
    text += path;
    text += "\": ";
    text += std::strerror(error);
    return text;
}
} // namespace

TFileLock::TFileLock(TFileLock&& other) noexcept
    : FFd(std::exchange(other.FFd, -1)), FPath(std::move(other.FPath)),
      FError(std::move(other.FError)) {}

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept {
    if (this != &other) {
        release();
        FFd = std::exchange(other.FFd, -1);
        FPath = std::move(other.FPath);
        FError = std::move(other.FError);
    }
    return *this;
}

bool TFileLock::tryLock(const std::string& path, TOpen open) {
    release();
    FError.clear();
    // A lock file is never followed through a link: what is locked is the name itself.
    // Opening for reading is enough for flock, and works on files made read-only.
    int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    if (open == TOpen::CreateIfMissing)
        flags |= O_CREAT;
    // Each round loses only when someone removed or replaced the file in between; a few
    // rounds are plenty unless something keeps doing that on purpose.
    for (int round = 0; round < 16; ++round) {
        int fd = ::open(path.c_str(), flags, 0644);
        if (fd < 0) {
            FError = reason("Cannot open the lock file", path, errno);
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error != EWOULDBLOCK)
                FError = reason("Cannot lock", path, error);
            return false; // held by someone else: FError stays empty
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            FFd = fd;
            FPath = path;
            return true;
        }
        // Won on a file that is no longer the one at `path`: its holder removed it.
        ::flock(fd, LOCK_UN);
        ::close(fd);
        if (open == TOpen::ExistingOnly && ::access(path.c_str(), F_OK) != 0) {
            FError = reason("Cannot open the lock file", path, ENOENT);
            return false;
        }
    }
    FError = "The lock file \"" + path + "\" keeps being replaced";
    return false;
}

void TFileLock::release() {
    if (FFd < 0)
        return;
    // Unlocked explicitly: a forked child that has not yet started its own program
    // shares the descriptor, and closing ours alone would leave the lock with it.
    ::flock(FFd, LOCK_UN);
    ::close(FFd);
    FFd = -1;
    FPath.clear();
}

void TFileLock::releaseAndRemove() {
    if (FFd < 0)
        return;
    ::unlink(FPath.c_str());
    release();
}

} // namespace sv

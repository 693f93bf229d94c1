#include "infra/FileIO.h"

#include "infra/FileLock.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sv {

namespace fs = std::filesystem;

namespace {
std::string reason(const std::string& what, const std::string& path, int error) {
    return what + " \"" + path + "\": " + std::strerror(error);
}
std::string reason(const std::string& what, const std::string& path) {
    return reason(what, path, errno);
}

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinkHops = 40;
constexpr size_t kRandomChars = 6;
// Room for the dot, the marker and the random part within the 255 bytes a name may have.
constexpr size_t kMaxNameInTempName = 200;

bool isRandomChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// ".<name>.sorvik-save-XXXXXX"; a very long name is shortened at a character boundary
// so the temporary name still fits the folder's limit.
std::string tempFileName(const std::string& name, std::random_device& random) {
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    size_t keep = name.size();
    if (keep > kMaxNameInTempName) {
        keep = kMaxNameInTempName;
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep;
    }
    std::string out = ".";
    out.append(name, 0, keep);
    out += kSaveTempMarker;
    std::uniform_int_distribution<size_t> pick(0, sizeof(kChars) - 2);
    for (size_t i = 0; i < kRandomChars; ++i)
        out += kChars[pick(random)];
    return out;
}

// The temporary file of one save. Whatever way the save leaves (an error, an exception),
// the file goes with it unless it has become the target.
struct TSaveTemp {
    std::string Path;
    int Fd = -1;
    // A second descriptor keeps the save's lock (a cleaner at the next start leaves a
    // locked file alone) until the file has its final name, after Fd was closed.
    int LockFd = -1;
    bool Renamed = false;

    TSaveTemp() = default;
    TSaveTemp(const TSaveTemp&) = delete;
    TSaveTemp& operator=(const TSaveTemp&) = delete;
    ~TSaveTemp() {
        if (Fd >= 0)
            ::close(Fd);
        if (!Renamed && !Path.empty())
            ::unlink(Path.c_str());
        if (LockFd >= 0)
            ::close(LockFd);
    }
};

// Gives the new file the old one's owner and permission bits. Only an existing regular
// file passes them on; a new file gets the usual mode the user's umask allows.
void copyOwnerAndMode(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
        // Only the superuser may give a file away, and a user only to a group of their
        // own: where that is refused the file keeps this user as its owner, as any
        // program's new file would, and the save goes on.
        [[maybe_unused]] int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
    // After the owner: changing it can clear the set-id bits.
    ::fchmod(fd, old.st_mode & 07777);
}

void syncFolder(const fs::path& folder) {
    // The rename itself reaches the disk with the folder; without it a power cut right
    // after a save can bring back the old file. A folder that cannot be synced is no
    // reason to call the save failed.
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}
} // namespace

std::string resolveWriteTarget(const std::string& path) {
    fs::path p(path);
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p.string(); // a file, a folder, or nothing yet: opening it tells
        std::error_code ec;
        fs::path next = fs::read_symlink(p, ec);
        if (ec)
            throw TFileError("Cannot read the link \"" + p.string() + "\": " + ec.message());
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    throw TFileError(reason("Cannot write", path, ELOOP));
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    const fs::path target(resolveWriteTarget(path));
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    TSaveTemp tmp;
    std::random_device random;
    for (int attempt = 0; tmp.Fd < 0; ++attempt) {
        tmp.Path = (folder / tempFileName(target.filename().string(), random)).string();
        tmp.Fd = ::open(tmp.Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (tmp.Fd < 0) {
            const int error = errno;
            tmp.Path.clear(); // not ours: never removed
            if (error != EEXIST || attempt >= 100)
                throw TFileError(reason("Cannot create", path, error));
        }
    }
    // A new file nobody else knows of yet: the lock is ours at once.
    ::flock(tmp.Fd, LOCK_EX | LOCK_NB);

    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(tmp.Fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw TFileError(reason("Cannot write", path));
        }
        p += n;
        left -= size_t(n);
    }
    if (replacing)
        copyOwnerAndMode(tmp.Fd, old);
    if (::fsync(tmp.Fd) != 0)
        throw TFileError(reason("Cannot write", path));
    tmp.LockFd = ::fcntl(tmp.Fd, F_DUPFD_CLOEXEC, 0);
    const int fd = tmp.Fd;
    tmp.Fd = -1;
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd) != 0)
        throw TFileError(reason("Cannot write", path));
    if (::rename(tmp.Path.c_str(), target.c_str()) != 0)
        throw TFileError(reason("Cannot replace", path));
    tmp.Renamed = true;
    syncFolder(folder);
}

bool isSaveTempFileName(std::string_view name) {
    const size_t tail = kSaveTempMarker.size() + kRandomChars;
    // The dot, at least one character of the saved file's name, the tail.
    if (name.size() < 2 + tail || name.front() != '.')
        return false;
    const std::string_view end = name.substr(name.size() - tail);
    if (!end.starts_with(kSaveTempMarker))
        return false;
    for (char c : end.substr(kSaveTempMarker.size()))
        if (!isRandomChar(c))
            return false;
    return true;
}

size_t removeStaleSaveFiles(const std::string& folder, std::chrono::seconds minAge) noexcept {
    try {
        std::vector<std::string> candidates;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (isSaveTempFileName(name))
                candidates.push_back(it->path().string());
        }
        const std::time_t now = std::time(nullptr);
        size_t removed = 0;
        for (const std::string& file : candidates) {
            struct stat st {};
            if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            if (now - st.st_mtime < minAge.count())
                continue; // perhaps a save running right now
            // A save holds its temporary file locked until the file has its final name;
            // one whose lock can be taken has no writer any more.
            TFileLock lock;
            if (!lock.tryLock(file, TFileLock::TOpen::ExistingOnly))
                continue;
            lock.releaseAndRemove();
            ++removed;
        }
        return removed;
    } catch (const std::exception&) {
        return 0; // out of memory while listing: nothing is removed, nothing is lost
    }
}

std::string readFileBytes(const std::string& path, size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw TFileError(reason("Cannot open", path));
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0)
        throw TFileError("Cannot read \"" + path + "\"");
    if (size_t(size) > maxBytes)
        throw TFileError("File too large: \"" + path + "\"");
    in.seekg(0, std::ios::beg);
    std::string bytes(size_t(size), '\0');
    if (size > 0 && !in.read(bytes.data(), size))
        throw TFileError(reason("Cannot read", path));
    return bytes;
}

} // namespace sv

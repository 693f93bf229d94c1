#include "infra/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace sv {

namespace {
std::string reason(const std::string& what, const std::string& path) {
    return what + " \"" + path + "\": " + std::strerror(errno);
}
} // namespace

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::random_device rd;
    // Built by appending: GCC 12 misreports "literal" + string as overlapping copies.
    std::string tmpName = ".";
    tmpName += target.filename().string();
    tmpName += ".tmp";
    tmpName += std::to_string(rd() % 1000000u);
    fs::path tmp = folder / tmpName;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw TFileError(reason("Cannot create", path));
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::string msg = reason("Cannot write", path);
            ::close(fd);
            ::unlink(tmp.c_str());
            throw TFileError(msg);
        }
        p += n;
        left -= size_t(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::string msg = reason("Cannot write", path);
        ::unlink(tmp.c_str());
        throw TFileError(msg);
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        std::string msg = reason("Cannot replace", path);
        ::unlink(tmp.c_str());
        throw TFileError(msg);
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

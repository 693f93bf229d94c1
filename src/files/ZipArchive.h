#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Zip archives held in memory: the built-in template repository the program carries
// and the pictures inside our JSON files. Entries are deflated and keep their
// modification times, which is how an unpacked file knows whether a newer one came
// with the program.
namespace sv {

struct TZipEntry {
    // "/"-separated; a name ending in "/" is a folder and has no bytes.
    std::string Name;
    std::string Bytes;
    std::time_t ModTime = 0;
    bool isFolder() const { return !Name.empty() && Name.back() == '/'; }
};

// The archive of `entries` in order. Throws std::runtime_error when libzip refuses.
std::string makeZipArchive(const std::vector<TZipEntry>& entries);

// Every entry of an archive, in archive order. The archive is untrusted: a damaged one,
// or one whose entries inflate beyond `maxEntryBytes` each or `maxTotalBytes` together,
// throws std::runtime_error with the reason instead of filling memory.
std::vector<TZipEntry> readZipArchive(std::string_view bytes, size_t maxEntryBytes,
                                      size_t maxTotalBytes);

} // namespace sv

#pragma once

// libzip handles owned the C++ way, for the files of this folder that read and write
// archives. Not a public header.
#include <zip.h>

#include <memory>
#include <string>

namespace sv::zipdetail {

struct TZipCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
struct TZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
struct TSourceFreer {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};
using TZipPtr = std::unique_ptr<zip_t, TZipCloser>;
using TZipFilePtr = std::unique_ptr<zip_file_t, TZipFileCloser>;
using TSourcePtr = std::unique_ptr<zip_source_t, TSourceFreer>;

inline std::string zipErrorText(zip_error_t* err) {
    std::string s = zip_error_strerror(err);
    zip_error_fini(err);
    return s;
}

// Inflating reads this much at a time, so that a limit is checked before memory grows.
inline constexpr size_t kReadChunk = size_t(64) << 10;
// The end-of-central-directory record alone: libzip takes shorter input for a new,
// empty archive, which for a reader is no archive at all.
inline constexpr size_t kSmallestZip = 22;

} // namespace sv::zipdetail

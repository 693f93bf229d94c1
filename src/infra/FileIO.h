#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sv {

class TFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes `bytes` to a temporary file in the target's folder, flushes it to disk and
// renames it over `path` only when complete: a crash or a full disk leaves either the
// old file or the new one, never half of one. Throws TFileError with the reason.
//
// The file keeps what the user gave it: a symbolic link stays a link and the file at
// the end of its chain gets the new bytes (a link to nothing creates the file it names);
// an existing file keeps its permission bits, and its owner and group where this process
// may set them. The temporary file is named ".<name>.sorvik-save-XXXXXX"; it is removed
// on every failure, and one left by a killed save is recognised by that name
// (removeStaleSaveFiles).
void writeFileAtomically(const std::string& path, std::string_view bytes);

// The file a write to `path` changes: `path` itself, or the end of its chain of symbolic
// links, which need not exist. Relative links count from the folder of the link. Throws
// TFileError on a chain that loops or is too long.
std::string resolveWriteTarget(const std::string& path);

// The marker in the names of writeFileAtomically's temporary files.
inline constexpr std::string_view kSaveTempMarker = ".sorvik-save-";
// True for a file name (no folder) of the form ".<name>.sorvik-save-XXXXXX", X a letter
// or a digit.
bool isSaveTempFileName(std::string_view fileName);

// A save writes its temporary file in well under a second; one this old, whose writer
// no longer holds it, was left by a save that never finished.
inline constexpr std::chrono::minutes kStaleSaveFileAge{10};

// Removes from `folder` (not its subfolders) the temporary files of saves that never
// finished: regular files named by isSaveTempFileName, last written at least `minAge`
// ago and not locked by a save still writing them. Links and every other name are left
// alone. Returns how many were removed; a folder that cannot be read removes nothing.
size_t removeStaleSaveFiles(const std::string& folder,
                            std::chrono::seconds minAge = kStaleSaveFileAge) noexcept;

// The whole file as bytes. Throws TFileError when it cannot be read. Files larger than
// `maxBytes` are refused rather than exhausting memory.
std::string readFileBytes(const std::string& path, size_t maxBytes = size_t(1) << 31);

} // namespace sv

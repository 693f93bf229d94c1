#pragma once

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
void writeFileAtomically(const std::string& path, std::string_view bytes);

// The whole file as bytes. Throws TFileError when it cannot be read. Files larger than
// `maxBytes` are refused rather than exhausting memory.
std::string readFileBytes(const std::string& path, size_t maxBytes = size_t(1) << 31);

} // namespace sv

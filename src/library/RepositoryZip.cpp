#include "library/RepositoryZip.h"

#include "files/ZipArchive.h"
#include "infra/FileIO.h"
#include "library/TemplateRepository.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The built-in repository is well under a megabyte; these bounds only stop a damaged
// archive from filling memory.
constexpr size_t kMaxEntryBytes = size_t(64) << 20;
constexpr size_t kMaxTotalBytes = size_t(256) << 20;

bool isUserOwnedOnceWritten(std::string_view fileName) {
    return fileName == TTemplateRepository::kTreeFileName ||
           fileName == TTemplateRepository::kIndexFileName;
}

// A relative name without "..": an entry can never write outside the target folder.
bool isSafeEntryName(const std::string& name) {
    const fs::path p(name);
    if (name.empty() || p.is_absolute() || name.front() == '/' || name.front() == '\\')
        return false;
    for (const fs::path& part : p)
        if (part == "..")
            return false;
    return true;
}

fs::file_time_type fileTimeOf(std::time_t t) {
    const auto sys = std::chrono::system_clock::from_time_t(t);
    return fs::file_time_type::clock::from_sys(sys);
}

} // namespace

std::vector<std::string> extractEmbeddedZip(std::string_view zipBytes,
                                            const std::string& targetFolder) {
    std::vector<std::string> paths;
    for (const sv::TZipEntry& e : sv::readZipArchive(zipBytes, kMaxEntryBytes, kMaxTotalBytes)) {
        if (!isSafeEntryName(e.Name))
            continue;
        const fs::path target = (fs::path(targetFolder) / fs::path(e.Name)).make_preferred();
        std::error_code ec;
        if (e.isFolder()) {
            fs::create_directories(target, ec);
        } else {
            const bool exists = fs::exists(target, ec);
            bool write = !exists;
            if (exists && !isUserOwnedOnceWritten(target.filename().string())) {
                const fs::file_time_type onDisk = fs::last_write_time(target, ec);
                write = !ec && fileTimeOf(e.ModTime) > onDisk;
            }
            if (write) {
                fs::create_directories(target.parent_path(), ec);
                try {
                    sv::writeFileAtomically(target.string(), e.Bytes);
                    fs::last_write_time(target, fileTimeOf(e.ModTime), ec);
                } catch (const sv::TFileError&) {
                    // A file that cannot be written now (a read-only folder) keeps what it
                    // has; the next start tries again.
                }
            }
        }
        std::string path = target.string();
        // The folder entry's trailing separator stays, as the entry name has it.
        paths.push_back(std::move(path));
    }
    return paths;
}

#pragma once

#include "infra/FileIO.h"
#include "stitching/PrickingIron.h"

#include <string>
#include <string_view>
#include <vector>

namespace sv {

// A groups file that is not what this program writes: no UTF-8 byte-order mark, text
// that is not JSON, or JSON of the wrong shape. A TFileError, like the I/O errors of
// reading the file, so one handler covers both.
class TPrickingIronsFileError : public TFileError {
public:
    using TFileError::TFileError;
};

// The file name in the per-user data folder.
inline constexpr const char* kPrickingIronsFileName = "prickingirons.svkp";
inline constexpr const char* kPrickingIronsFileType = "Sorvik_PrickingIronGroups";

// What to do with one group of the file that cannot be read.
enum class TBadIronGroupPolicy {
    RejectFile, // the whole file is refused; nothing is added
    SkipGroup,  // the group is left out and the reason reported; the others are added
};

struct TPrickingIronsReadReport {
    size_t FGroupsAdded = 0;
    // One line per group left out under SkipGroup: its position and the reason.
    std::vector<std::string> FSkipped;
};

// The file's bytes: UTF-8 byte-order mark, one line of JSON
// {"meta":{"file_type":..,"version":..},"pricking_iron_groups":[group, ...]} with every
// non-ASCII character escaped, then CR LF. The same groups always give the same bytes.
std::string prickingIronsFileText(const TPrickingIronGroups& groups);

// Reads the groups from the file's bytes into a new container, each group created as a
// non-system group and then read (its "system_iron" may make it a system group).
// "meta" is not looked at. Throws TPrickingIronsFileError.
TPrickingIronGroups
parsePrickingIronsFileText(std::string_view bytes,
                           TBadIronGroupPolicy policy = TBadIronGroupPolicy::RejectFile,
                           TPrickingIronsReadReport* report = nullptr,
                           const std::string& sourceName = kPrickingIronsFileName);

// Writes the file atomically; throws TFileError when it cannot be written.
void savePrickingIronGroups(const std::string& path, const TPrickingIronGroups& groups);

// Appends the file's groups to `groups`, all or nothing. Returns false, changing nothing,
// when the file does not exist. Throws TFileError when it cannot be read and
// TPrickingIronsFileError when its content is refused; `groups` is unchanged then.
bool loadPrickingIronGroups(const std::string& path, TPrickingIronGroups& groups,
                            TBadIronGroupPolicy policy = TBadIronGroupPolicy::RejectFile,
                            TPrickingIronsReadReport* report = nullptr);

} // namespace sv

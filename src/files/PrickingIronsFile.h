#pragma once

#include "infra/FileIO.h"
#include "stitching/PrickingIron.h"

#include <string>
#include <string_view>
#include <vector>

namespace sv {

// A groups file that is not what this program reads: text that is not JSON (or not
// UTF-8 or UTF-16), or JSON of the wrong shape. A TFileError, like the I/O errors of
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
// non-system group and then read (its "system_iron" may make it a system group). The
// byte-order mark decides the encoding (UTF-8 or UTF-16); without one the text is UTF-8.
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

// The user's own groups file over one run of the window: read once at start, written once
// at exit. A file that is there but cannot be read holds the user's irons all the same;
// the built-in irons used meanwhile must never take its place, so it is not written at
// exit and stays exactly as it was, for the user (or a later version) to read.
class TUserPrickingIronsFile {
public:
    enum class TState {
        NotRead,    // load has not run: nothing is known about the file, so it is kept
        Missing,    // no file yet: the exit writes one
        Read,       // its groups were appended; the exit writes the list back
        Unreadable, // it could not be read (see error()); the exit leaves it alone
    };

    explicit TUserPrickingIronsFile(std::string path);

    // Appends the file's groups to `groups`, all or nothing; `groups` is unchanged unless
    // the result is Read. Never throws for the file's content or an I/O error.
    TState load(TPrickingIronGroups& groups);
    TState state() const { return FState; }
    // Why the file could not be read (names the file); empty otherwise.
    const std::string& error() const { return FError; }
    const std::string& path() const { return FPath; }

    // Writes the groups when the file was read or missing at start. False, leaving the file
    // untouched, in every other state. Throws TFileError when the write fails.
    bool saveAtExit(const TPrickingIronGroups& groups) const;

private:
    std::string FPath;
    TState FState = TState::NotRead;
    std::string FError;
};

} // namespace sv

#pragma once

#include <string>
#include <string_view>
#include <vector>

// The archive of the program's own templates, and how it is unpacked into the user's
// data folder at every start.

// The zip archive of the built-in repository: "repository/" and its files. Made at
// build time from data/templates by tools/make_templates.
std::string_view builtInRepositoryArchive();

// Unpacks `zipBytes` into `targetFolder` and returns the full path of every entry, in
// archive order. A missing file is written; an existing one is replaced only when the
// entry is newer and is neither the tree nor the index file, which belong to the user
// once they exist. Every file written takes its entry's time, so that the next program
// version's newer entry replaces it. Entries that would land outside the target folder
// are skipped. A damaged archive throws std::runtime_error; a file that cannot be
// written is left as it was and the others are still unpacked.
std::vector<std::string> extractEmbeddedZip(std::string_view zipBytes,
                                            const std::string& targetFolder);

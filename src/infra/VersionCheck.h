#pragma once

#include <optional>
#include <string>
#include <string_view>

// The program's version as a number, and what a versions file published on the web
// site says about the newest one. A version a.b.c is the number a * 10000 + b * 100 + c,
// so "3.0.2" is 30002 and the file writes the newest as "latest=30100" for 3.1.0.
namespace sv {

// "3.0.2" -> 30002; -1 unless the text is exactly three whole numbers separated by ".".
int versionNumber(std::string_view version);

struct TVersionParts {
    int Major = 0, Minor = 0, Release = 0;
    std::string text() const; // "3.0.3"
};
TVersionParts splitVersionNumber(int number);

// The number after the first "latest=" that is followed by digits; nullopt when the text
// has none (or the number does not fit an int).
std::optional<int> latestVersionIn(std::string_view versionsText);

// The newer version to tell the user about: the file's latest when it is above the
// running version (which must itself be a valid version); nullopt otherwise.
std::optional<TVersionParts> newerVersion(std::string_view versionsText,
                                          std::string_view runningVersion);

} // namespace sv

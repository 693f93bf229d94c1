#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Letter stamps: a leather worker's sets of single-letter stamps (which letters a set
// has, how many of each and how wide each stamp is), checked against a text - how long
// each line becomes, which letters the set lacks and which it has too few of - and the
// file the sets are kept in.

struct TLetterStamp {
    std::string Letter; // one character (UTF-8); a blank stands for the space
    float Width = 5;    // mm
    int Quantity = 5;
    bool operator==(const TLetterStamp&) const = default;
};

struct TLetterStampSet {
    std::string Name;
    std::string FontFace = "Arial"; // the typeface the text is shown in
    std::vector<TLetterStamp> Stamps;
    // The first stamp of exactly this letter, or nullptr.
    const TLetterStamp* find(std::string_view letter) const;
    bool operator==(const TLetterStampSet&) const = default;
};

// The sets with the stamp height and line gap they were last used with.
struct TLetterStampFile {
    float LetterHeight = 7; // mm
    float Gap = 0;          // mm between lines
    std::vector<TLetterStampSet> Sets;
    TLetterStampSet* find(std::string_view name);
    bool operator==(const TLetterStampFile&) const = default;
};

// The file in the data folder, and the export and import files of the same form.
inline constexpr const char* kLetterStampFileName = "scrt_fontsets.svls";
inline constexpr const char* kLetterStampFilter = "Letter stamp file for Sorvik|*.svls";

// The file's text: byte-order mark, one JSON object {"letter_height", "gap",
// "font_sets": [{"name", "font_face", "stamps": [{"lt", "w", "q"}]}]}, every character
// outside printable ASCII escaped.
std::string letterStampFileText(const TLetterStampFile& file);
// Reads that text. A set whose name came earlier in the file is left out. Throws
// sv::TValueError with the reason for text that is not such a file.
TLetterStampFile parseLetterStampFile(std::string_view text);
// The file at `path`; a missing file gives an empty one. Throws on a file that cannot
// be read or parsed.
TLetterStampFile readLetterStampFile(const std::string& path);
// Written whole or not at all.
void writeLetterStampFile(const std::string& path, const TLetterStampFile& file);
// An import: `from`'s stamp height and gap, and its sets whose names `into` does not
// have yet. Returns how many sets were added.
int mergeLetterStampFile(TLetterStampFile& into, const TLetterStampFile& from);

// Why `name` cannot name a set (empty, or taken by another set than `renaming`); empty
// optional when it can.
std::optional<std::string> letterStampSetNameProblem(const TLetterStampFile& file,
                                                     const std::string& name,
                                                     const TLetterStampSet* renaming = nullptr);

// The edit grid: one row per stamp, as typed.
struct TStampGridRow {
    std::string Letter, Quantity, Width;
    bool operator==(const TStampGridRow&) const = default;
};
// "SPACE" in the letter column stands for the space.
inline constexpr const char* kSpaceCell = "SPACE";
// A new set's grid: A-Z, a-z, 0-9, the punctuation of a stamp set and SPACE (94 rows),
// each with quantity "0" and width "3.0".
std::vector<TStampGridRow> defaultStampGrid();
std::vector<TStampGridRow> stampGrid(const TLetterStampSet& set);
// The stamps the grid holds, in row order: empty letters skipped, only the first
// character of a letter counts, a letter already given earlier is skipped; quantity and
// width read as numbers (0 when they are none).
std::vector<TLetterStamp> stampsFromGrid(const std::vector<TStampGridRow>& rows);

// A text checked against a set.
struct TStampCheck {
    struct TLine {
        int Letters = 0;                  // characters of the line
        double Width = 0;                 // mm, of the stamps it has
        std::vector<std::string> Missing; // characters the set has no stamp for, in order
        bool Stamped = false;             // at least one character has a stamp
    };
    struct TUse {
        std::string Letter;
        int Used = 0, Quantity = 0;
    };
    std::vector<TLine> Lines;
    double Width = 0, Height = 0; // the frame: the widest stamped line, the stamped lines
    std::vector<TUse> Uses;       // every stamp used, in the set's order
    // The report as the simulator shows it, one line per entry.
    std::vector<std::string> reportLines() const;
    bool hasFrame() const { return Width > 0 && Height > 0; }
};
TStampCheck checkStampText(const TLetterStampSet& set, std::string_view text, double stampHeight,
                           double gap);

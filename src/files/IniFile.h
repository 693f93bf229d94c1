#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A Windows-style INI text kept line by line, so that writing the options back changes
// only the values that changed: sections and keys the program does not know (a newer
// version's, or the user's own notes) stay where they were, with their comments and
// blank lines.
//
// How damaged text is read (the file is hand-editable, so anything may be in it):
// - A UTF-8 byte-order mark is dropped on reading and written back when it was there.
// - Lines end in CR LF, LF or a lone CR. Every line keeps its own line end; new lines
//   take the first one the text had, or CR LF for a text without any.
// - "[name]" starts a section; the name is what lies between "[" and the first "]",
//   without blanks round it. A line beginning with "[" but without "]" is damaged: it is
//   kept as it is and the keys below it, up to the next good header, belong to no
//   section. They are kept but neither read nor written, so a broken header never lets
//   its keys overwrite those of the section above.
// - "key=value" lines: the key is the text before the first "=", the value the text
//   after it, both without blanks and tabs round them. Lines beginning with ";" or "#",
//   blank lines and lines without "=" are kept untouched and mean nothing. Keys above
//   the first section belong to no section, as above.
// - Section and key names are compared without regard to ASCII case.
// - Duplicates: a section name may occur more than once and a key more than once in
//   them. The first occurrence in file order (over all sections of that name) is the one
//   read and the one updated; the later ones are kept and ignored, which is also what
//   the Windows profile functions read.
// - Bytes that are not text (NUL, invalid UTF-8) are kept as they are; nothing here
//   depends on them.
class TIniFile {
public:
    TIniFile() = default;
    explicit TIniFile(std::string_view text);

    // The whole text as it would be written.
    std::string text() const;

    // The value of the key, std::nullopt when the key is absent.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    bool hasSection(std::string_view section) const;
    bool hasKey(std::string_view section, std::string_view key) const {
        return value(section, key).has_value();
    }
    // Number of key lines a section holds (all occurrences of its name, duplicates
    // counted): a bound on how many distinct keys can be found in it.
    size_t keyLineCount(std::string_view section) const;
    // Names of the sections in file order, each name once (spelled as first met).
    std::vector<std::string> sectionNames() const;
    // Names of the keys of a section in file order, each once.
    std::vector<std::string> keyNames(std::string_view section) const;

    // Sets a value. An existing key keeps its line, spelling and place; its line is only
    // rewritten when the value differs. A new key goes after the last key of its section
    // (right under the header when it has none); a new section goes at the end of the
    // text. CR, LF and NUL in the value become blanks: they would break the line up, and
    // blanks round the value are lost on reading anyway.
    void setValue(std::string_view section, std::string_view key, std::string_view value);
    // Removes the first occurrence of the key; false when there was none.
    bool eraseKey(std::string_view section, std::string_view key);

private:
    enum class TLineKind { Other, Section, Key };
    struct TLine {
        std::string Text; // the line as written, without its line end
        std::string End;  // its line end; empty only for an unterminated last line
        TLineKind Kind = TLineKind::Other;
        // Index into FSections of the section this line belongs to; -1 for none (above
        // the first section or below a damaged header).
        int Section = -1;
        std::string Key;   // trimmed, for Key lines
        std::string Value; // trimmed, for Key lines
    };

    int findKeyLine(std::string_view section, std::string_view key) const;
    bool sectionMatches(int sectionIndex, std::string_view name) const;

    std::vector<TLine> FLines;
    std::vector<std::string> FSections; // one entry per header line, in file order
    std::string FLineEnd = "\r\n";      // for new lines
    bool FHasBom = false;
};

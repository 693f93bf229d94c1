#include "files/IniFile.h"

#include "infra/NumberText.h"
#include "infra/Utf8.h"

#include <cstdint>
#include <optional>

namespace {

using sv::appendUtf8;

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// A value or name must stay on its own line whatever it holds.
std::string oneLine(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    return r;
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Text saved as UTF-16 (some editors do so) read as UTF-8; a broken surrogate pair
// becomes U+FFFD rather than stopping the read. Empty when `text` is not UTF-16.
std::optional<std::string> utf16ToUtf8(std::string_view text) {
    const bool le = text.size() >= 2 && uint8_t(text[0]) == 0xFF && uint8_t(text[1]) == 0xFE;
    const bool be = text.size() >= 2 && uint8_t(text[0]) == 0xFE && uint8_t(text[1]) == 0xFF;
    if (!le && !be)
        return std::nullopt;
    auto unit = [&](size_t i) -> uint32_t {
        uint8_t a = uint8_t(text[i]), b = uint8_t(text[i + 1]);
        return le ? uint32_t(a | (b << 8)) : uint32_t((a << 8) | b);
    };
    std::string out;
    out.reserve(text.size() / 2);
    for (size_t i = 2; i + 1 < text.size(); i += 2) {
        uint32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < text.size()) {
            uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendUtf8(out, (u >= 0xD800 && u < 0xE000) ? 0xFFFD : u);
    }
    return out;
}

} // namespace

TIniFile::TIniFile(std::string_view text) {
    // A file saved as UTF-16 is read as the same text in UTF-8 and written back so, with
    // the byte-order mark that says what it is.
    std::optional<std::string> converted = utf16ToUtf8(text);
    if (converted) {
        FHasBom = true;
        text = *converted;
    }
    if (!converted && text.substr(0, kBom.size()) == kBom) {
        FHasBom = true;
        text.remove_prefix(kBom.size());
    }
    bool lineEndFound = false;
    int current = -1;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        std::string_view raw =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        std::string_view ending;
        if (end == std::string_view::npos) {
            pos = text.size();
        } else {
            size_t len =
                (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
            ending = text.substr(end, len);
            if (!lineEndFound) {
                FLineEnd = std::string(ending);
                lineEndFound = true;
            }
            pos = end + len;
        }

        TLine line;
        line.Text = std::string(raw);
        line.End = std::string(ending);
        std::string_view t = sv::trimBlanks(raw);
        if (!t.empty() && t.front() == '[') {
            size_t close = t.find(']');
            line.Kind = TLineKind::Section;
            if (close == std::string_view::npos) {
                // Damaged header: its keys must not fall into the section above.
                line.Kind = TLineKind::Other;
                current = -1;
            } else {
                FSections.emplace_back(sv::trimBlanks(t.substr(1, close - 1)));
                current = int(FSections.size()) - 1;
            }
            line.Section = current;
        } else {
            line.Section = current;
            size_t eq = t.find('=');
            if (!t.empty() && t.front() != ';' && t.front() != '#' &&
                eq != std::string_view::npos) {
                std::string_view key = sv::trimBlanks(t.substr(0, eq));
                if (!key.empty()) {
                    line.Kind = TLineKind::Key;
                    line.Key = std::string(key);
                    line.Value = std::string(sv::trimBlanks(t.substr(eq + 1)));
                }
            }
        }
        FLines.push_back(std::move(line));
    }
}

std::string TIniFile::text() const {
    std::string out;
    if (FHasBom)
        out += kBom;
    for (const TLine& l : FLines) {
        out += l.Text;
        out += l.End;
    }
    return out;
}

bool TIniFile::sectionMatches(int sectionIndex, std::string_view name) const {
    return sectionIndex >= 0 && equalsNoCase(FSections[size_t(sectionIndex)], name);
}

int TIniFile::findKeyLine(std::string_view section, std::string_view key) const {
    for (size_t i = 0; i < FLines.size(); ++i) {
        const TLine& l = FLines[i];
        if (l.Kind == TLineKind::Key && sectionMatches(l.Section, section) &&
            equalsNoCase(l.Key, key))
            return int(i);
    }
    return -1;
}

std::optional<std::string> TIniFile::value(std::string_view section, std::string_view key) const {
    int i = findKeyLine(section, key);
    if (i < 0)
        return std::nullopt;
    return FLines[size_t(i)].Value;
}

bool TIniFile::hasSection(std::string_view section) const {
    for (const std::string& s : FSections)
        if (equalsNoCase(s, section))
            return true;
    return false;
}

size_t TIniFile::keyLineCount(std::string_view section) const {
    size_t n = 0;
    for (const TLine& l : FLines)
        if (l.Kind == TLineKind::Key && sectionMatches(l.Section, section))
            ++n;
    return n;
}

std::vector<std::string> TIniFile::sectionNames() const {
    std::vector<std::string> names;
    for (const std::string& s : FSections) {
        bool seen = false;
        for (const std::string& n : names)
            seen = seen || equalsNoCase(n, s);
        if (!seen)
            names.push_back(s);
    }
    return names;
}

std::vector<std::string> TIniFile::keyNames(std::string_view section) const {
    std::vector<std::string> names;
    for (const TLine& l : FLines) {
        if (l.Kind != TLineKind::Key || !sectionMatches(l.Section, section))
            continue;
        bool seen = false;
        for (const std::string& n : names)
            seen = seen || equalsNoCase(n, l.Key);
        if (!seen)
            names.push_back(l.Key);
    }
    return names;
}

void TIniFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::string v = oneLine(sv::trimBlanks(value));
    int i = findKeyLine(section, key);
    if (i >= 0) {
        TLine& l = FLines[size_t(i)];
        if (l.Value == v)
            return;
        // Keep everything up to where the old value began ("Key = " stays "Key = ").
        size_t eq = l.Text.find('=');
        size_t start = eq + 1;
        while (start < l.Text.size() && (l.Text[start] == ' ' || l.Text[start] == '\t'))
            ++start;
        l.Text = l.Text.substr(0, start) + v;
        l.Value = v;
        return;
    }

    TLine line;
    line.Kind = TLineKind::Key;
    line.Key = oneLine(sv::trimBlanks(key));
    line.Value = v;
    line.Text = line.Key + "=" + v;
    line.End = FLineEnd;
    // The text may have ended without a line end; the new lines must start on their own.
    if (!FLines.empty() && FLines.back().End.empty())
        FLines.back().End = FLineEnd;

    // The first section of that name takes new keys, after its last key.
    int header = -1;
    for (size_t s = 0; s < FSections.size() && header < 0; ++s)
        if (equalsNoCase(FSections[s], section))
            header = int(s);
    if (header >= 0) {
        size_t insertAfter = 0;
        bool found = false;
        for (size_t j = 0; j < FLines.size(); ++j) {
            const TLine& l = FLines[j];
            if (l.Section != header)
                continue;
            if (l.Kind == TLineKind::Section || l.Kind == TLineKind::Key) {
                insertAfter = j;
                found = true;
            }
        }
        if (found) {
            line.Section = header;
            FLines.insert(FLines.begin() + std::ptrdiff_t(insertAfter + 1), std::move(line));
            return;
        }
    }

    TLine head;
    head.Kind = TLineKind::Section;
    std::string name = oneLine(sv::trimBlanks(section));
    head.Text = "[" + name + "]";
    head.End = FLineEnd;
    FSections.push_back(name);
    head.Section = int(FSections.size()) - 1;
    line.Section = head.Section;
    FLines.push_back(std::move(head));
    FLines.push_back(std::move(line));
}

bool TIniFile::eraseKey(std::string_view section, std::string_view key) {
    int i = findKeyLine(section, key);
    if (i < 0)
        return false;
    FLines.erase(FLines.begin() + i);
    return true;
}

/*
 * Keeps sets of letter stamps (a letter, its width and how many are on hand), reads and writes
 * them as a JSON file, and checks a text against one set. parseLetterStampFile and
 * letterStampFileText use the same keys, so text written by one reads back through the other;
 * readLetterStampFile and writeLetterStampFile wrap them with file access. The grid functions turn
 * a set into rows of text cells and back for editing. checkStampText splits a text into lines and
 * UTF-8 characters, sums the stamps' widths and counts each stamp's uses for reportLines to print.
 */
#include "generators/LetterStamps.h"

#include "files/ValueText.h"
#include "infra/FileIO.h"
#include "infra/JsonWriter.h"
#include "infra/NumberText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

// The length of the UTF-8 character starting at s[i] (1 for a stray byte).
size_t charLength(std::string_view s, size_t i) {
    // Reads the UTF-8 lead byte: below 0x80 is one byte, 110xxxxx two, 1110xxxx three, 11110xxx
    // four. A continuation byte or any other pattern counts as one stray byte.
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 1;
    // Clamped to the bytes left, so a sequence cut short at the end of the text gives a shorter
    // piece instead of reaching past it.
    return std::min(n, s.size() - i);
}

// Continuation bytes are not checked, so a character is grouped by its lead byte alone; an empty
// view gives an empty list.
std::vector<std::string> characters(std::string_view s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        const size_t n = charLength(s, i);
        out.emplace_back(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string twoDecimals(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// The nesting limit handed to parseJsonText.
constexpr int kMaxDepth = 8;

} // namespace

// A linear scan where the first match wins. The pointer points into Stamps and stays valid only
// while that vector is not changed.
const TLetterStamp* TLetterStampSet::find(std::string_view letter) const {
    for (const TLetterStamp& s : Stamps)
        if (s.Letter == letter)
            return &s;
    return nullptr;
}

// The same for the file's sets; parseLetterStampFile and mergeLetterStampFile use it to keep set
// names unique.
TLetterStampSet* TLetterStampFile::find(std::string_view name) {
    for (TLetterStampSet& s : Sets)
        if (s.Name == name)
            return &s;
    return nullptr;
}

std::string letterStampFileText(const TLetterStampFile& file) {
    // The text begins with the UTF-8 byte order mark, which parseLetterStampFile strips again.
    sv::TJsonWriter w(sv::kUtf8Bom);
    w.beginObject();
    // Numbers go out through formatGeneral with 7 as its precision argument. Lengths are written
    // raw, the quantity as an integer, and names and letters as JSON strings.
    w.key("letter_height").raw(sv::formatGeneral(file.LetterHeight, 7));
    w.key("gap").raw(sv::formatGeneral(file.Gap, 7));
    w.key("font_sets").beginArray();
    for (const TLetterStampSet& set : file.Sets) {
        w.beginObject();
        w.key("name").string(set.Name);
        w.key("font_face").string(set.FontFace);
        w.key("stamps").beginArray();
        for (const TLetterStamp& s : set.Stamps) {
            w.beginObject();
            w.key("lt").string(s.Letter);
            w.key("w").raw(sv::formatGeneral(s.Width, 7));
            w.key("q").integer(s.Quantity);
            w.endObject();
        }
        w.endArray();
        w.endObject();
    }
    w.endArray();
    w.endObject();
    return w.take();
}

TLetterStampFile parseLetterStampFile(std::string_view text) {
    // The byte order mark is optional, so text with or without one parses.
    if (text.substr(0, sv::kUtf8Bom.size()) == sv::kUtf8Bom)
        text.remove_prefix(sv::kUtf8Bom.size());
    const nlohmann::ordered_json root = sv::parseJsonText(text, kMaxDepth);
    if (!root.is_object())
        throw sv::TValueError("the file holds no letter stamp sets");
    TLetterStampFile out;
    // Rejects anything that is not a finite JSON number, naming the field in the message.
    auto number = [](const nlohmann::ordered_json& v, const char* what) {
        if (!v.is_number() || !std::isfinite(v.get<double>()))
            throw sv::TValueError(std::string(what) +
                                  " is not a number: " + sv::describeJsonValue(v));
        return v.get<double>();
    };
    // Each key is tested with contains before it is indexed. A missing letter_height or gap leaves
    // TLetterStampFile's default.
    if (root.contains("letter_height"))
        out.LetterHeight = float(number(root["letter_height"], "letter_height"));
    if (root.contains("gap"))
        out.Gap = float(number(root["gap"], "gap"));
    // A file without font_sets is valid and has no sets; it is not an error.
    if (!root.contains("font_sets"))
        return out;
    const auto& sets = root["font_sets"];
    if (!sets.is_array())
        throw sv::TValueError("font_sets is not a list: " + sv::describeJsonValue(sets));
    for (const auto& js : sets) {
        // A set needs a string name, while a font_face of another type is ignored and the set
        // keeps its default.
        if (!js.is_object() || !js.contains("name") || !js["name"].is_string())
            throw sv::TValueError("a font set has no name: " + sv::describeJsonValue(js));
        TLetterStampSet set;
        set.Name = js["name"].get<std::string>();
        if (js.contains("font_face") && js["font_face"].is_string())
            set.FontFace = js["font_face"].get<std::string>();
        if (js.contains("stamps")) {
            if (!js["stamps"].is_array())
                throw sv::TValueError("the stamps of \"" + set.Name + "\" are not a list");
            for (const auto& st : js["stamps"]) {
                if (!st.is_object() || !st.contains("lt") || !st["lt"].is_string())
                    throw sv::TValueError("a stamp of \"" + set.Name +
                                          "\" has no letter: " + sv::describeJsonValue(st));
                TLetterStamp s;
                s.Letter = st["lt"].get<std::string>();
                // A stamp without "w" or "q" keeps TLetterStamp's defaults; duplicate letters
                // within a set are kept as read.
                if (st.contains("w"))
                    s.Width = float(number(st["w"], "a stamp's width"));
                if (st.contains("q")) {
                    const double q = number(st["q"], "a stamp's quantity");
                    // The quantity is clamped to 0..1000000 and truncated toward zero: 2.7 gives
                    // 2, -3 gives 0, 5e6 gives 1000000.
                    s.Quantity = q > 1e6 ? 1000000 : q < 0 ? 0 : int(q);
                }
                set.Stamps.push_back(std::move(s));
            }
        }
        // A name taken earlier in the file keeps its first set.
        if (!out.find(set.Name))
            out.Sets.push_back(std::move(set));
    }
    return out;
}

TLetterStampFile readLetterStampFile(const std::string& path) {
    std::error_code ec;
    // A missing file, or one whose existence cannot be checked, reads as an empty file with
    // default height and gap rather than an error.
    if (!std::filesystem::exists(path, ec))
        return {};
    // 64 << 20 bytes is a 64 MiB cap handed to readFileBytes.
    return parseLetterStampFile(sv::readFileBytes(path, size_t(64) << 20));
}

void writeLetterStampFile(const std::string& path, const TLetterStampFile& file) {
    // The whole text is built before the single write call.
    sv::writeFileAtomically(path, letterStampFileText(file));
}

int mergeLetterStampFile(TLetterStampFile& into, const TLetterStampFile& from) {
    // Height and gap are taken from `from` unconditionally, while sets are only ever added.
    into.LetterHeight = from.LetterHeight;
    into.Gap = from.Gap;
    int added = 0;
    // A set whose name `into` already has is skipped, including one just appended from `from`. The
    // count of appended sets is returned.
    for (const TLetterStampSet& s : from.Sets)
        if (!into.find(s.Name)) {
            into.Sets.push_back(s);
            ++added;
        }
    return added;
}

std::optional<std::string> letterStampSetNameProblem(const TLetterStampFile& file,
                                                     const std::string& name,
                                                     const TLetterStampSet* renaming) {
    // A name made only of blanks counts as empty.
    if (sv::trimBlanks(name).empty())
        return std::string("A stamp set needs a name.");
    // Names compare byte for byte. `renaming` is matched by address, so it must point into
    // file.Sets; passing nullptr checks a new name against every set.
    for (const TLetterStampSet& s : file.Sets)
        if (s.Name == name && &s != renaming)
            return "There is already a stamp set named \"" + name + "\".";
    return std::nullopt;
}

std::vector<TStampGridRow> defaultStampGrid() {
    std::vector<std::string> letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters.emplace_back(1, c);
    for (char c = 'a'; c <= 'z'; ++c)
        letters.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c)
        letters.emplace_back(1, c);
    // The string_view built from the literal stops at its terminating null, so only the printable
    // characters get rows.
    for (char c : std::string_view("~!@#$%^&*()-+_=[]{}\\|:;'\",./<>?"))
        letters.emplace_back(1, c);
    // The space comes last, written as kSpaceCell; every row starts with quantity "0" and width
    // "3.0".
    letters.emplace_back(kSpaceCell);
    std::vector<TStampGridRow> rows;
    for (std::string& l : letters)
        rows.push_back({std::move(l), "0", "3.0"});
    return rows;
}

std::vector<TStampGridRow> stampGrid(const TLetterStampSet& set) {
    std::vector<TStampGridRow> rows;
    // A space letter is shown as kSpaceCell, as in defaultStampGrid, so stampsFromGrid can turn it
    // back.
    for (const TLetterStamp& s : set.Stamps)
        rows.push_back({s.Letter == " " ? std::string(kSpaceCell) : s.Letter,
                        std::to_string(s.Quantity), sv::formatGeneral(s.Width, 7)});
    return rows;
}

std::vector<TLetterStamp> stampsFromGrid(const std::vector<TStampGridRow>& rows) {
    std::vector<TLetterStamp> out;
    for (const TStampGridRow& r : rows) {
        // Empty rows are dropped rather than kept as blank stamps.
        if (r.Letter.empty())
            continue;
        TLetterStamp s;
        // Only the first UTF-8 character of a cell is kept: "Ab" becomes "A".
        s.Letter =
            r.Letter == kSpaceCell ? std::string(" ") : r.Letter.substr(0, charLength(r.Letter, 0));
        // A letter already taken by an earlier row is skipped, so the first row for each letter
        // wins.
        bool taken = false;
        for (const TLetterStamp& o : out)
            taken = taken || o.Letter == s.Letter;
        if (taken)
            continue;
        int32_t q = 0;
        // Text that does not parse, or a negative number, gives 0; a width must also lie in [0,
        // 1e6).
        s.Quantity = sv::parseIntText(r.Quantity, q) && q >= 0 ? q : 0;
        double w = 0;
        s.Width = sv::parseRealText(r.Width, w) && w >= 0 && w < 1e6 ? float(w) : 0;
        out.push_back(std::move(s));
    }
    return out;
}

TStampCheck checkStampText(const TLetterStampSet& set, std::string_view text, double stampHeight,
                           double gap) {
    TStampCheck out;
    // Use counts per stamp, indexed like set.Stamps.
    std::vector<int> used(set.Stamps.size(), 0);
    int stampedLines = 0;
    size_t start = 0;
    // The loop runs while start <= size, so a text ending in a newline, or an empty text, still
    // gets a final empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view lineText = text.substr(start, end - start);
        // A CRLF line end loses its '\r' here, so the '\r' is not looked up as a letter.
        if (!lineText.empty() && lineText.back() == '\r')
            lineText.remove_suffix(1);
        TStampCheck::TLine line;
        // Each character counts as a letter, found or not. A missing one adds no width and is
        // listed once per occurrence.
        for (const std::string& ch : characters(lineText)) {
            ++line.Letters;
            const TLetterStamp* s = set.find(ch);
            if (!s) {
                line.Missing.push_back(ch);
                continue;
            }
            line.Width += s->Width;
            line.Stamped = true;
            // find returns a pointer into set.Stamps, so its distance from data() is the stamp's
            // index.
            ++used[size_t(s - set.Stamps.data())];
        }
        // Only lines with a stamp set the width and count toward the height. E.g. three stamped
        // lines with stamp height 10 and gap 2 give 10 * 3 + 2 * 2 = 34.
        if (line.Stamped) {
            ++stampedLines;
            out.Width = std::max(out.Width, line.Width);
        }
        out.Lines.push_back(std::move(line));
        if (end == text.size())
            break;
        start = end + 1;
    }
    // Without a stamped line there is nothing to frame.
    if (stampedLines > 0)
        out.Height = stampHeight * stampedLines + gap * (stampedLines - 1);
    // Uses lists only the stamps used at least once, in the set's order, with the quantity on
    // hand.
    for (size_t i = 0; i < set.Stamps.size(); ++i)
        if (used[i] > 0)
            out.Uses.push_back({set.Stamps[i].Letter, used[i], set.Stamps[i].Quantity});
    return out;
}

std::vector<std::string> TStampCheck::reportLines() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < Lines.size(); ++i) {
        const TLine& l = Lines[i];
        // Line numbers in the report count from 1.
        out.push_back("<LINE #" + std::to_string(i + 1) + ">");
        out.push_back("# of letters=" + std::to_string(l.Letters));
        for (const std::string& m : l.Missing)
            out.push_back("Letter " + m + " is not registered.");
        out.push_back("Total: " + twoDecimals(l.Width) + "mm");
        out.push_back("");
    }
    out.push_back("---------------------------------");
    out.push_back("Size: " + twoDecimals(Width) + "mm x " + twoDecimals(Height) + "mm");
    for (const TUse& u : Uses) {
        // The space stamp is shown as SPACE inside the brackets.
        std::string s = "[" + (u.Letter == " " ? std::string("SPACE") : u.Letter) +
                        "]=" + std::to_string(u.Used);
        // When fewer stamps are on hand than used, the shortfall follows as a negative number: 2
        // on hand and 5 used gives "(-3)".
        if (u.Quantity < u.Used)
            s += " (" + std::to_string(u.Quantity - u.Used) + ")";
        out.push_back(s);
    }
    return out;
}

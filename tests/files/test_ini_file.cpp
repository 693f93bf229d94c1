/*
 * Tests TIniFile, which parses INI text, answers lookups by section and key, and edits the text in
 * place. Lookups are checked through a parameterised suite, where each case names its own test.
 * The other tests check that text() gives the input back byte for byte until setValue or eraseKey
 * changes it, and where new keys and sections are placed. Edits keep the file's own line endings,
 * spacing and key spelling. Garbage, huge and UTF-16 input must survive a read and must still
 * accept edits.
 */
#include "files/IniFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Name becomes the test name suffix, and Expected is nullopt when the key must not be found.
struct TLookupCase {
    const char* Name;
    std::string Text;
    const char* Section;
    const char* Key;
    std::optional<std::string> Expected;
};

class IniLookup : public testing::TestWithParam<TLookupCase> {};

TEST_P(IniLookup, ReadsValue) {
    const TLookupCase& c = GetParam();
    TIniFile ini(c.Text);
    EXPECT_EQ(ini.value(c.Section, c.Key), c.Expected);
}

// The rules covered include any line-end style, a leading byte-order mark being skipped, names
// matched case-blind, and blanks trimmed while quotes are kept. The first duplicate wins. Keys
// under a header with no closing bracket belong to no section until the next good header.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniLookup,
    testing::Values(TLookupCase{"Plain", "[A]\r\nk=v\r\n", "A", "k", "v"},
                    TLookupCase{"LfOnly", "[A]\nk=v\n", "A", "k", "v"},
                    TLookupCase{"CrOnly", "[A]\rk=v\r", "A", "k", "v"},
                    TLookupCase{"NoFinalLineEnd", "[A]\r\nk=v", "A", "k", "v"},
                    TLookupCase{"Bom", "\xEF\xBB\xBF[A]\r\nk=v\r\n", "A", "k", "v"},
                    TLookupCase{"CaseInsensitive", "[aUtOsAvE]\nUSEAUTOSAVE=1\n", "AutoSave",
                                "UseAutoSave", "1"},
                    TLookupCase{"BlanksTrimmed", "  [ A ]  \n  k  =  v w  \n", "A", "k", "v w"},
                    TLookupCase{"EmptyValue", "[A]\nk=\n", "A", "k", ""},
                    TLookupCase{"EqualsInValue", "[A]\nk=a=b\n", "A", "k", "a=b"},
                    TLookupCase{"QuotesKept", "[A]\nk=\"x\"\n", "A", "k", "\"x\""},
                    TLookupCase{"Missing", "[A]\nk=v\n", "A", "other", std::nullopt},
                    TLookupCase{"OtherSection", "[A]\nk=v\n[B]\n", "B", "k", std::nullopt},
                    TLookupCase{"SemicolonComment", "[A]\n;k=v\n", "A", "k", std::nullopt},
                    TLookupCase{"HashComment", "[A]\n#k=v\n", "A", "k", std::nullopt},
                    TLookupCase{"KeyAboveSections", "k=v\n[A]\n", "", "k", std::nullopt},
                    TLookupCase{"DuplicateKeyFirstWins", "[A]\nk=1\nk=2\n", "A", "k", "1"},
                    TLookupCase{"DuplicateSectionFirstWins", "[A]\nk=1\n[A]\nk=2\n", "A", "k", "1"},
                    TLookupCase{"DuplicateSectionLaterKey", "[A]\nx=1\n[A]\nk=2\n", "A", "k", "2"},
                    TLookupCase{"BrokenHeaderKeysOrphaned", "[A]\nk=1\n[B\nk=2\nj=3\n", "A", "j",
                                std::nullopt},
                    TLookupCase{"BrokenHeaderNotSection", "[A]\n[B\nk=2\n", "B", "k", std::nullopt},
                    TLookupCase{"GoodHeaderAfterBroken", "[B\nk=2\n[C]\nk=3\n", "C", "k", "3"},
                    TLookupCase{"TextAfterBracket", "[A] ; note\nk=v\n", "A", "k", "v"},
                    TLookupCase{"NulBytes", std::string("[A]\nk=a\0b\n", 10), "A", "k",
                                std::string("a\0b", 3)}),
    [](const testing::TestParamInfo<TLookupCase>& p) { return std::string(p.param.Name); });

// The inputs include text the parser cannot make sense of, and none of it is normalised on the way
// back out.
TEST(IniFile, UnchangedTextIsWrittenBackByteForByte) {
    const std::string texts[] = {
        "",           "\xEF\xBB\xBF[A]\r\nk = v \r\n\r\n; c\r\n",
        "[A]\nk=v",   "garbage\x01\x02\xFF\n[[[\n==\n[A]\n",
        "[A]\rk=v\r",
    };
    for (const std::string& t : texts) {
        TIniFile ini(t);
        EXPECT_EQ(ini.text(), t);
    }
}

// Section and key names match case-blind and the stored value is compared trimmed, so setting the
// same value rewrites nothing.
TEST(IniFile, SettingTheSameValueChangesNothing) {
    const std::string t = "[A]\r\nk =  v\r\n";
    TIniFile ini(t);
    ini.setValue("a", "K", "v");
    EXPECT_EQ(ini.text(), t);
}

// Only the value part changes. The key's spelling, the blanks around = and the CRLF line ends all
// stay as they were.
TEST(IniFile, UpdateKeepsLineSpellingAndPlace) {
    TIniFile ini("[A]\r\nKey = old\r\nz=1\r\n");
    ini.setValue("a", "key", "new");
    EXPECT_EQ(ini.text(), "[A]\r\nKey = new\r\nz=1\r\n");
}

// The new key goes straight after x=1, ahead of the blank line and the comment that precede [B].
TEST(IniFile, NewKeyGoesAfterLastKeyOfItsSection) {
    TIniFile ini("[A]\nx=1\n\n; about B\n[B]\ny=2\n");
    ini.setValue("A", "n", "3");
    EXPECT_EQ(ini.text(), "[A]\nx=1\nn=3\n\n; about B\n[B]\ny=2\n");
}

// With no key yet in A, the new line goes directly under the header, above the comment.
TEST(IniFile, NewKeyInEmptySectionGoesUnderHeader) {
    TIniFile ini("[A]\n; nothing\n[B]\n");
    ini.setValue("A", "n", "3");
    EXPECT_EQ(ini.text(), "[A]\nn=3\n; nothing\n[B]\n");
}

// A new section uses the line end the text already has, and first closes the unterminated last
// line. With no text at all, CRLF is used.
TEST(IniFile, NewSectionAppendedWithFileLineEnd) {
    TIniFile ini("[A]\nx=1");
    ini.setValue("B", "y", "2");
    EXPECT_EQ(ini.text(), "[A]\nx=1\n[B]\ny=2\n");
    TIniFile fresh;
    fresh.setValue("B", "y", "2");
    EXPECT_EQ(fresh.text(), "[B]\r\ny=2\r\n");
}

TEST(IniFile, KeyAddedAtEndOfUnterminatedText) {
    TIniFile ini("[A]\nx=1");
    ini.setValue("A", "y", "2");
    EXPECT_EQ(ini.text(), "[A]\nx=1\ny=2\n");
}

// The [B line is not a header, so a real [B] section is appended and the k=2 beneath the broken
// line is left as it is.
TEST(IniFile, BrokenHeaderKeysAreNotUpdated) {
    TIniFile ini("[A]\nk=1\n[B\nk=2\n");
    ini.setValue("B", "k", "3");
    EXPECT_EQ(ini.text(), "[A]\nk=1\n[B\nk=2\n[B]\nk=3\n");
    EXPECT_EQ(ini.value("A", "k"), "1");
}

TEST(IniFile, DuplicateKeyUpdatesFirstOnly) {
    TIniFile ini("[A]\nk=1\nk=2\n");
    ini.setValue("A", "k", "9");
    EXPECT_EQ(ini.text(), "[A]\nk=9\nk=2\n");
}

// CR, LF and NUL in a value are each written as a space, so reading the text back finds a single
// key.
TEST(IniFile, LineBreaksInValueCannotSplitTheLine) {
    TIniFile ini;
    ini.setValue("A", "k", std::string("a\r\nb\0c", 7));
    TIniFile back(ini.text());
    EXPECT_EQ(back.value("A", "k"), "a  b c");
    EXPECT_EQ(back.keyNames("A").size(), 1u);
}

TEST(IniFile, EraseKey) {
    TIniFile ini("[A]\nk=1\nj=2\n");
    EXPECT_TRUE(ini.eraseKey("a", "K"));
    // The key is already gone, so this second erase finds nothing and returns false.
    EXPECT_FALSE(ini.eraseKey("A", "k"));
    EXPECT_EQ(ini.text(), "[A]\nj=2\n");
}

// Each name is listed once, in first-seen order and with its first spelling, and sections whose
// names differ only in case merge. keyLineCount counts every key line, duplicates included, so B
// and b give 4.
TEST(IniFile, NamesInFileOrderOnce) {
    TIniFile ini("[B]\nz=1\ny=2\nZ=3\n[A]\n[b]\nx=4\n");
    EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(ini.keyNames("b"), (std::vector<std::string>{"z", "y", "x"}));
    EXPECT_EQ(ini.keyLineCount("B"), 4u);
}

TEST(IniFile, SurvivesGarbage) {
    // Because 131 is odd, stepping by it modulo 256 passes through every byte value.
    std::string bin;
    for (int i = 0; i < 70000; ++i)
        bin += char((i * 131) % 256);
    // The value is 1 MiB long and is followed by a header that never closes.
    const std::string huge = "[A]\nk=" + std::string(1 << 20, 'x') + "\n[" + std::string(5000, '[');
    for (const std::string& t : {bin, huge, std::string("]]]]=[[[["), std::string("\r\r\n\n=")}) {
        TIniFile ini(t);
        EXPECT_EQ(ini.text(), t);
        ini.setValue("A", "k", "1");
        EXPECT_EQ(TIniFile(ini.text()).value("A", "k"), "1");
    }
}

} // namespace

// Some editors save the file as UTF-16; it reads as the same text, surrogate pairs and all,
// and is written back as UTF-8 with a byte-order mark.
TEST(IniFile, Utf16TextIsRead) {
    // Each UTF-16 unit is written as two bytes after the matching byte-order mark, in the byte
    // order that mark names.
    const std::u16string text = u"[General]\r\nFont=\u30E1\u30A4\r\nMark=\U0001F600\r\n";
    for (bool bigEndian : {false, true}) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t u : text) {
            char hi = char(u >> 8), lo = char(u & 0xFF);
            bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        TIniFile ini(bytes);
        EXPECT_EQ(ini.value("General", "Font"), std::string("\xE3\x83\xA1\xE3\x82\xA4"));
        EXPECT_EQ(ini.value("General", "Mark"), std::string("\xF0\x9F\x98\x80"));
        EXPECT_EQ(ini.text().substr(0, 3), "\xEF\xBB\xBF");
    }
}

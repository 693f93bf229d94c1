#include "files/PrickingIronsFile.h"

#include "infra/FileIO.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Files shipped with the tests, under the irons folder of the directory given by
// SORVIK_TEST_DATA_DIR.
fs::path fixture(const char* name) {
    return fs::path(SORVIK_TEST_DATA_DIR) / "irons" / name;
}

// A private folder per test, removed afterwards.
class PrickingIronsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern is a mutable string passed
        // through data(). The ASSERT stops the test when no folder could be made.
        std::string pattern = (fs::temp_directory_path() / "sorvik-irons-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FFolder = pattern;
    }
    void TearDown() override { fs::remove_all(FFolder); }
    // Defaults to the program's own irons file name inside the private folder, so every call
    // without a name refers to the same file.
    std::string path(const char* name = sv::kPrickingIronsFileName) const {
        return (FFolder / name).string();
    }
    fs::path FFolder;
};

// Each group writes itself as one JSON object, so comparing two results compares the groups'
// serialized forms in order.
std::vector<std::string> describe(const TPrickingIronGroups& groups) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < groups.count(); ++i) {
        sv::TJsonWriter w;
        groups[i].toJsonObject(w);
        lines.push_back(w.take());
    }
    return lines;
}

} // namespace

TEST_F(PrickingIronsFile, WritesOneEscapedLineWithBomAndCrLf) {
    TPrickingIronGroups groups;
    groups.createSystemPrickingIrons(false, "ja");
    groups.addNew().FPrickingIron->FName = "My \"best\" iron\t😀";
    sv::savePrickingIronGroups(path(), groups);
    std::string bytes = sv::readFileBytes(path());

    const std::string head = "\xEF\xBB\xBF{\"meta\":{\"file_type\":\"Sorvik_PrickingIronGroups\","
                             "\"version\":\"3.0.2\"},\"pricking_iron_groups\":[{\"iron\":{\"nm\":"
                             "\"\\u83F1\\u76EE 3mm\",\"bt\":\"D\",\"p\":\"3.0\",";
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "}]}\r\n");
    EXPECT_NE(bytes.find(R"("nm":"\u30E8\u30FC\u30ED\u30C3\u30D1\u76EE 3.38mm")"),
              std::string::npos);
    EXPECT_NE(bytes.find(R"("nm":"My \"best\" iron\t\uD83D\uDE00")"), std::string::npos);
    // System irons are written with their whole blade list and system_iron true. The group from
    // addNew carries blade 1 alone and system_iron false.
    EXPECT_NE(bytes.find(R"("blades":["1","2","5","10"],"system_iron":true})"), std::string::npos);
    EXPECT_NE(bytes.find(R"("blades":["1"],"system_iron":false})"), std::string::npos);
    // One line of pure ASCII after the byte-order mark.
    for (size_t i = 3; i + 2 < bytes.size(); ++i)
        ASSERT_TRUE(bytes[i] >= 32 && bytes[i] < 127) << "byte " << i;
}

TEST_F(PrickingIronsFile, RoundTripIsByteForByte) {
    TPrickingIronGroups groups;
    groups.createSystemPrickingIrons(false, "ja");
    TPrickingIronGroup& own = groups.addNew();
    *own.FPrickingIron = *groups[1].FPrickingIron->Clone();
    own.FPrickingIron->FName = "自分の菱目 0.6";
    own.FPrickingIron->FPitch = 0.6f;
    own.FPrickingIron->FAngle = -12.3f;
    own.FAvailableBlades = {1, 7, 3}; // as the toolbox stores them: in the order typed
    // Afterwards loaded[0] is the added group, so this call moves it from index 20 to the front.
    // Removing index 5 then checks that deletions are saved as well.
    groups.moveGroup(20, 0);
    groups.remove(5);
    sv::savePrickingIronGroups(path(), groups);
    const std::string first = sv::readFileBytes(path());

    TPrickingIronGroups loaded;
    ASSERT_TRUE(sv::loadPrickingIronGroups(path(), loaded));
    // The loaded list must match group by group. Its blades must keep the typed order 1, 7, 3, and
    // its system flags must be restored.
    EXPECT_EQ(describe(loaded), describe(groups));
    EXPECT_EQ(loaded[0].FAvailableBlades, (std::vector<int32_t>{1, 7, 3}));
    EXPECT_FALSE(loaded[0].FIsSystemGroup);
    EXPECT_TRUE(loaded[1].FIsSystemGroup);
    EXPECT_EQ(loaded[0].FPrickingIron->FPitch, 0.6f);

    sv::savePrickingIronGroups(path("second.svkp"), loaded);
    // Saving the loaded list must give the very bytes of the first save.
    EXPECT_EQ(sv::readFileBytes(path("second.svkp")), first);
}

TEST_F(PrickingIronsFile, OlderFileIsToppedUpWithTheNewerIrons) {
    // Written before the newer irons and the system flag existed, with a decimal comma
    // in some pitches.
    TPrickingIronGroups groups;
    sv::TPrickingIronsReadReport report;
    ASSERT_TRUE(
        sv::loadPrickingIronGroups(fixture("prickingirons_14_groups_no_system_flag.svkp").string(),
                                   groups, sv::TBadIronGroupPolicy::RejectFile, &report));
    ASSERT_EQ(groups.count(), 14u);
    EXPECT_EQ(report.FGroupsAdded, 14u);
    EXPECT_TRUE(report.FSkipped.empty());
    EXPECT_EQ(groups[1].FPrickingIron->FName, "Diamond 3.38mm");
    // Pitches are compared exactly as floats, so a decimal comma must read as the same value as a
    // point, e.g. 3.38f.
    EXPECT_EQ(groups[1].FPrickingIron->FPitch, 3.38f);
    EXPECT_EQ(groups[2].FPrickingIron->FPitch, 3.85f);
    EXPECT_EQ(groups[5].FPrickingIron->FPitch, 3.38f);
    for (size_t i = 0; i < groups.count(); ++i)
        EXPECT_FALSE(groups[i].FIsSystemGroup) << "a group without the flag can be deleted";

    // Called with true on a list that already holds the fourteen older irons, it appends only the
    // six irons the list lacks, at indices 14 to 19, in the order checked below.
    groups.createSystemPrickingIrons(true, "en");
    const char* expectedTail[] = {"Diamond 4.5mm",     "Diamond 5mm",     "Diamond 1/8 inch",
                                  "Diamond 5/32 inch", "French 1/8 inch", "French 5/32 inch"};
    ASSERT_EQ(groups.count(), 20u);
    for (size_t k = 0; k < std::size(expectedTail); ++k)
        EXPECT_EQ(groups[14 + k].FPrickingIron->FName, expectedTail[k]);

    // Saved and read again at the next start, the list is unchanged.
    sv::savePrickingIronGroups(path(), groups);
    TPrickingIronGroups next;
    ASSERT_TRUE(sv::loadPrickingIronGroups(path(), next));
    EXPECT_EQ(describe(next), describe(groups));
}

TEST_F(PrickingIronsFile, MissingFileIsNotAnError) {
    TPrickingIronGroups groups;
    groups.addNew();
    // A missing file returns false instead of throwing, and the list keeps the one group it had.
    EXPECT_FALSE(sv::loadPrickingIronGroups(path("absent.svkp"), groups));
    EXPECT_EQ(groups.count(), 1u);
}

TEST_F(PrickingIronsFile, BadFilesLeaveTheListUntouched) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string good =
        R"({"iron":{"nm":"ok","bt":"D","p":"3","w":"1","h":"1","a":"0"},"blades":["2"]})";
    // 100000 opening brackets followed by 100000 closing ones; the file must be refused like the
    // other cases.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"byte-order mark only", bom},
        {"UTF-16 LE without a group list", std::string("\xFF\xFE{\0}\0", 6)},
        {"UTF-16 BE without a group list", std::string("\xFE\xFF\0{\0}", 6)},
        {"UTF-16 cut in half a character", std::string("\xFF\xFE{\0}", 5)},
        {"UTF-16 unpaired surrogate", std::string("\xFF\xFE{\0\x00\xD8}\0", 8)},
        {"UTF-32 LE", std::string("\xFF\xFE\0\0{\0\0\0}\0\0\0", 12)},
        {"no byte-order mark, invalid UTF-8", "{\"pricking_iron_groups\":[],\"m\":\"\xC3\x28\"}"},
        {"no byte-order mark, Latin-1", "{\"pricking_iron_groups\":[],\"m\":\"caf\xE9\"}"},
        {"truncated", bom + R"({"meta":{},"pricking_iron_groups":[)" + good},
        {"trailing text", bom + R"({"pricking_iron_groups":[]} x)"},
        {"root is an array", bom + "[" + good + "]"},
        {"root is a number", bom + "3"},
        {"no group list", bom + R"({"meta":{"file_type":"Sorvik_PrickingIronGroups"}})"},
        {"group list not an array", bom + R"({"pricking_iron_groups":{"0":)" + good + "}}"},
        {"group not an object", bom + R"({"pricking_iron_groups":[)" + good + R"(,"x"]})"},
        {"iron missing", bom + R"({"pricking_iron_groups":[)" + good + R"(,{"blades":["1"]}]})"},
        {"width not a number",
         bom +
             R"({"pricking_iron_groups":[{"iron":{"nm":"x","bt":"D","p":"3","w":"wide","h":"1","a":"0"}}]})"},
        {"huge number",
         bom +
             R"({"pricking_iron_groups":[{"iron":{"nm":"x","bt":"D","p":1e400,"w":"1","h":"1","a":"0"}}]})"},
        {"NaN pitch",
         bom +
             R"({"pricking_iron_groups":[{"iron":{"nm":"x","bt":"D","p":"NaN","w":"1","h":"1","a":"0"}}]})"},
        {"zero blades",
         bom + R"({"pricking_iron_groups":[)" + good + R"(,)" +
             R"({"iron":{"nm":"x","bt":"D","p":"3","w":"1","h":"1","a":"0"},"blades":["0"]}]})"},
        {"invalid UTF-8", bom + "{\"pricking_iron_groups\":[],\"meta\":\"\xC3\x28\"}"},
        {"NUL byte", bom + R"({"pricking_iron_groups":[])" + std::string(1, '\0') + "}"},
        {"deep nesting",
         bom + R"({"pricking_iron_groups":[)" + good + "]," + R"("x":)" + deep + "}"},
    };
    for (const Case& c : cases) {
        TPrickingIronGroups groups;
        groups.createSystemPrickingIrons(false, "en");
        // Keeping the first iron's address also catches a load that swaps in equal copies. A
        // changed description alone would not show that.
        const TPrickingIron* first = groups[0].FPrickingIron.get();
        const std::vector<std::string> before = describe(groups);

        std::string file = path();
        // The case's bytes go to disk exactly, including NUL bytes and invalid UTF-8.
        sv::writeFileAtomically(file, c.bytes);
        try {
            sv::loadPrickingIronGroups(file, groups);
            ADD_FAILURE() << "accepted: " << c.what;
        } catch (const sv::TPrickingIronsFileError& e) {
            // The message must contain the file's path.
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
        EXPECT_EQ(describe(groups), before) << c.what;
        EXPECT_EQ(groups[0].FPrickingIron.get(), first) << c.what;
        // No group may be counted as retired by a failed load.
        EXPECT_EQ(groups.retiredCount(), 0u) << c.what;
    }
}

// The byte-order mark decides the encoding; a file without one is UTF-8, whether it was
// written by hand, by another program or by a version that wrote no mark.
TEST_F(PrickingIronsFile, TheByteOrderMarkDecidesTheEncodingAndUtf8NeedsNone) {
    const std::u16string text =
        u"{\"pricking_iron_groups\":["
        u"{\"iron\":{\"nm\":\"菱目 3mm 😀\",\"bt\":\"D\",\"p\":\"3,38\",\"w\":\"0.6\","
        u"\"h\":\"2.2\",\"a\":\"32\"},\"blades\":[\"2\",\"5\"]},"
        u"{\"iron\":{\"nm\":\"Flat\",\"bt\":\"L\",\"p\":\"4\",\"w\":\"0.3\",\"h\":\"2\","
        u"\"a\":\"0\"},\"system_iron\":true}]}\r\n";
    // Writes the text after a UTF-16 mark, with each code unit split into its high and low byte in
    // the chosen order. The emoji is already a surrogate pair in the u16string.
    auto utf16 = [&](bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : text) {
            char hi = char(c >> 8), lo = char(c & 0xFF);
            out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return out;
    };
    std::string utf8;
    // Encodes the same text as UTF-8 by hand. A high surrogate is joined with the next unit
    // (0xD800 followed by 0xDC00 gives 0x10000), and each code point is written in one to four
    // bytes by its range.
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            utf8 += char(c);
        } else if (c < 0x800) {
            utf8 += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        } else if (c < 0x10000) {
            utf8 +=
                {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        } else {
            utf8 += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)),
                     char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        }
    }
    TPrickingIronGroups written;
    written.createSystemPrickingIrons(false, "ja");
    // The program's own output starts with the UTF-8 mark. The last case strips that mark to show
    // that such a file still loads to the same groups.
    const std::string ours = sv::prickingIronsFileText(written);
    ASSERT_EQ(ours.substr(0, 3), "\xEF\xBB\xBF");

    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> want;
    } cases[] = {
        {"UTF-8 without a mark", utf8, {}},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, {}},
        {"UTF-16 LE", utf16(false), {}},
        {"UTF-16 BE", utf16(true), {}},
        {"our own file without its mark", ours.substr(3), describe(written)},
    };
    for (Case& c : cases) {
        sv::writeFileAtomically(path(), c.bytes);
        TPrickingIronGroups groups;
        ASSERT_TRUE(sv::loadPrickingIronGroups(path(), groups)) << c.what;
        // A case with an empty want list holds the hand-made text and is checked field by field
        // below.
        if (!c.want.empty()) {
            EXPECT_EQ(describe(groups), c.want) << c.what;
            continue;
        }
        ASSERT_EQ(groups.count(), 2u) << c.what;
        EXPECT_EQ(groups[0].FPrickingIron->FName, "菱目 3mm 😀") << c.what;
        // The pitch written as 3,38 reads as 3.38f.
        EXPECT_EQ(groups[0].FPrickingIron->FPitch, 3.38f) << c.what;
        // Blade 1 comes first, although the text lists only blades 2 and 5.
        EXPECT_EQ(groups[0].FAvailableBlades, (std::vector<int32_t>{1, 2, 5})) << c.what;
        EXPECT_FALSE(groups[0].FIsSystemGroup) << c.what;
        EXPECT_EQ(groups[1].FPrickingIron->FBladeType, "L") << c.what;
        EXPECT_TRUE(groups[1].FIsSystemGroup) << c.what;
    }
}

// The user's irons file over a run: an unreadable one is never replaced by what the run
// used instead, not even at exit; one that was read or was missing is written then.
TEST_F(PrickingIronsFile, AnUnreadableUserFileIsNeverWrittenOver) {
    TPrickingIronGroups builtIn;
    builtIn.createSystemPrickingIrons(false, "en");
    // Four unreadable files: one with no JSON, one with a width given as text, UTF-16 cut off
    // after an odd number of bytes, and a group list that is a string.
    const std::string bad[] = {
        "{ this is not a list of irons",
        "\xEF\xBB\xBF{\"pricking_iron_groups\":[{\"iron\":{\"nm\":\"mine\",\"bt\":\"D\","
        "\"p\":\"3\",\"w\":\"wide\",\"h\":\"1\",\"a\":\"0\"}}]}\r\n",
        std::string("\xFF\xFE{\0\"\0", 6) + "x", // UTF-16 cut off
        "{\"pricking_iron_groups\":\"later\"}",
    };
    for (const std::string& bytes : bad) {
        sv::writeFileAtomically(path(), bytes);
        sv::TUserPrickingIronsFile file(path());
        TPrickingIronGroups groups;
        groups.createSystemPrickingIrons(false, "en");
        // load reports Unreadable and leaves the built-in list it was given.
        EXPECT_EQ(file.load(groups), sv::TUserPrickingIronsFile::TState::Unreadable) << bytes;
        EXPECT_NE(file.error().find(path()), std::string::npos) << file.error();
        EXPECT_EQ(describe(groups), describe(builtIn)) << bytes;
        // saveAtExit then returns false, the file keeps its bytes, and the folder still holds only
        // that file, so no copy or temporary file is left.
        EXPECT_FALSE(file.saveAtExit(groups)) << bytes;
        EXPECT_EQ(sv::readFileBytes(path()), bytes) << "left byte for byte";
        EXPECT_EQ(std::distance(fs::directory_iterator(FFolder), fs::directory_iterator()), 1)
            << "no copy beside it";
    }

    // Read: the list of the run is written back at exit.
    sv::savePrickingIronGroups(path(), builtIn);
    sv::TUserPrickingIronsFile read(path());
    TPrickingIronGroups groups;
    EXPECT_EQ(read.load(groups), sv::TUserPrickingIronsFile::TState::Read);
    EXPECT_TRUE(read.error().empty());
    groups.addNew().FPrickingIron->FName = "made today";
    // After a successful read, saveAtExit writes the list as changed during the run, in exactly
    // the text prickingIronsFileText gives.
    EXPECT_TRUE(read.saveAtExit(groups));
    EXPECT_EQ(sv::readFileBytes(path()), sv::prickingIronsFileText(groups));

    // Missing: the exit makes the file.
    sv::TUserPrickingIronsFile missing(path("new.svkp"));
    TPrickingIronGroups none;
    // A missing file reports Missing and adds nothing to the empty list. saveAtExit then creates
    // the file.
    EXPECT_EQ(missing.load(none), sv::TUserPrickingIronsFile::TState::Missing);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(missing.saveAtExit(builtIn));
    EXPECT_EQ(sv::readFileBytes(path("new.svkp")), sv::prickingIronsFileText(builtIn));

    // Never read: nothing is known about the file, so it is kept.
    const std::string before = sv::readFileBytes(path());
    sv::TUserPrickingIronsFile unread(path());
    // An object whose load was never called is in state NotRead and refuses to save.
    EXPECT_EQ(unread.state(), sv::TUserPrickingIronsFile::TState::NotRead);
    EXPECT_FALSE(unread.saveAtExit(builtIn));
    EXPECT_EQ(sv::readFileBytes(path()), before);
}

TEST_F(PrickingIronsFile, SkipPolicyKeepsTheGoodGroups) {
    // Three groups: the second has a blade that is not a number; the third has a comma pitch and
    // the system flag.
    const std::string text =
        "\xEF\xBB\xBF"
        R"({"pricking_iron_groups":[)"
        R"({"iron":{"nm":"first","bt":"D","p":"3","w":"1","h":"1","a":"0"}},)"
        R"({"iron":{"nm":"bad","bt":"D","p":"3","w":"1","h":"1","a":"0"},"blades":["x"]},)"
        R"({"iron":{"nm":"third","bt":"L","p":"4,5","w":"1","h":"1","a":"0"},"system_iron":true}]})";
    sv::TPrickingIronsReadReport report;
    TPrickingIronGroups groups =
        sv::parsePrickingIronsFileText(text, sv::TBadIronGroupPolicy::SkipGroup, &report);
    ASSERT_EQ(groups.count(), 2u);
    EXPECT_EQ(groups[0].FPrickingIron->FName, "first");
    EXPECT_EQ(groups[1].FPrickingIron->FName, "third");
    EXPECT_EQ(groups[1].FPrickingIron->FPitch, 4.5f);
    EXPECT_TRUE(groups[1].FIsSystemGroup);
    EXPECT_EQ(report.FGroupsAdded, 2u);
    ASSERT_EQ(report.FSkipped.size(), 1u);
    EXPECT_EQ(report.FSkipped[0].rfind("group 2: ", 0), 0u) << report.FSkipped[0];

    // The default policy refuses the same text with an exception.
    EXPECT_THROW(sv::parsePrickingIronsFileText(text), sv::TPrickingIronsFileError);
}

TEST_F(PrickingIronsFile, UnwritableFolderReportsAnError) {
    TPrickingIronGroups groups;
    groups.createSystemPrickingIrons(false, "en");
    // The parent folder does not exist, so the write fails with the general TFileError.
    EXPECT_THROW(sv::savePrickingIronGroups((FFolder / "missing" / "x.svkp").string(), groups),
                 sv::TFileError);
}

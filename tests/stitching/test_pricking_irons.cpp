/*
 * Tests the pricking iron model at three levels: a single iron's fields and its JSON text forms; a
 * group that owns one iron plus a list of blade counts and a system flag; and the group list. The
 * list builds the built-in set, finds groups by blade type and pitch, and resolves shape
 * references either to a listed iron or to a shared placeholder. The helpers print an iron or
 * group through sv::TJsonWriter, so a whole object is checked with one string comparison. Each
 * failing load is checked to leave its target unchanged. Later tests rely on iron pointers staying
 * valid across removal, moves and renames.
 */
#include "stitching/PrickingIron.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

// Prints every field of the iron, so one comparison covers the name, the blade type and all four
// numbers.
std::string fullText(const TPrickingIron& iron) {
    sv::TJsonWriter w;
    iron.toJsonObjectFull(w);
    return w.take();
}

// Prints the nested iron, the blade list and the system flag together, so a group round trip
// compares as plain text.
std::string groupText(const TPrickingIronGroup& group) {
    sv::TJsonWriter w;
    group.toJsonObject(w);
    return w.take();
}

// Sets only name, blade type and pitch. Width, height and angle keep the constructor defaults,
// which the first test shows as 1.0, 2.0 and 45.0.
TPrickingIron makeIron(const char* name, const char* bladeType, float pitch) {
    TPrickingIron iron;
    iron.FName = name;
    iron.FBladeType = bladeType;
    iron.FPitch = pitch;
    return iron;
}

// addNew hands back a group that already owns an iron. The helper overwrites that iron's contents
// in place instead of replacing the pointer.
void addGroup(TPrickingIronGroups& groups, const char* name, const char* bladeType, float pitch) {
    *groups.addNew().FPrickingIron = makeIron(name, bladeType, pitch);
}

// Collects the names in list order, so order checks compare plain string vectors.
std::vector<std::string> namesOf(const TPrickingIronGroups& groups) {
    std::vector<std::string> names;
    for (size_t i = 0; i < groups.count(); ++i)
        names.push_back(groups[i].FPrickingIron->FName);
    return names;
}

} // namespace

// A default iron prints as "Unknown", blade type F, pitch 4, width 1, height 2, angle 45. A group
// built with true is a system group that starts with blade list {1} and a default iron, while a
// default-built group is not a system group.
TEST(PrickingIron, NewIronGroupAndClone) {
    TPrickingIron iron;
    EXPECT_EQ(fullText(iron),
              R"({"nm":"Unknown","bt":"F","p":"4.0","w":"1.0","h":"2.0","a":"45.0"})");

    TPrickingIronGroup group(true);
    EXPECT_TRUE(group.FIsSystemGroup);
    EXPECT_EQ(group.FAvailableBlades, std::vector<int32_t>{1});
    EXPECT_EQ(fullText(*group.FPrickingIron), fullText(iron));
    EXPECT_FALSE(TPrickingIronGroup().FIsSystemGroup);

    TPrickingIron source = makeIron("菱目 3mm", "D", 3.0f);
    source.FWidth = 0.6f;
    source.FHeight = 2.2f;
    source.FAngle = -12.5f;
    // Clone returns an owned, independent copy. The edits below change the copy and are checked to
    // leave the source untouched.
    std::unique_ptr<TPrickingIron> copy = source.Clone();
    EXPECT_EQ(fullText(*copy), fullText(source));
    copy->FName = "changed";
    copy->FPitch = 9;
    EXPECT_EQ(source.FName, "菱目 3mm");
    EXPECT_EQ(source.FPitch, 3.0f);
}

// Only the exact upper-case letters D, F, L and R map to kind indexes 0 to 3. Lower case, empty,
// two-letter and unknown types all give 255, and their default blade size falls back to 1 by 1 at
// angle 0. The F default width of 0.25 differs from the plain iron default width of 1.0.
TEST(PrickingIron, KindPositionsAndDefaultBladeSizes) {
    struct Case {
        const char* bladeType;
        uint8_t kind;
        TPrickingIron::TBladeSize size;
    } cases[] = {
        {"D", 0, {0.8f, 2.2f, 32}}, {"F", 1, {0.25f, 2.0f, 45}}, {"L", 2, {0.3f, 2.0f, 0}},
        {"R", 3, {1.2f, 1.2f, 0}},  {"d", 255, {1, 1, 0}},       {"", 255, {1, 1, 0}},
        {"DF", 255, {1, 1, 0}},     {"X", 255, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TPrickingIron::kindIndexOf(c.bladeType), c.kind) << c.bladeType;
        TPrickingIron::TBladeSize size = TPrickingIron::defaultBladeSize(c.bladeType);
        EXPECT_EQ(size.FWidth, c.size.FWidth) << c.bladeType;
        EXPECT_EQ(size.FHeight, c.size.FHeight) << c.bladeType;
        EXPECT_EQ(size.FAngle, c.size.FAngle) << c.bladeType;
        // Only a real kind index round-trips back to its letter. Checking 255 here would fail,
        // since out-of-range indexes give an empty string.
        if (c.kind != TPrickingIron::kNoKindIndex) {
            EXPECT_EQ(TPrickingIron::bladeTypeOfKindIndex(c.kind), c.bladeType);
        }
    }
    // -1 and 4 lie outside 0..3, and 255 is the no-kind value, so all three give an empty blade
    // type.
    for (int outside : {-1, 4, 255})
        EXPECT_EQ(TPrickingIron::bladeTypeOfKindIndex(outside), "") << outside;
}

// Whole numbers print with a trailing ".0". Other values print the float widened to double, with
// enough digits to read it back exactly. For example, 3.38f is stored as 3.380000114440918, while
// 3.96875 is exact in binary and stays short. Negative zero prints as "0.0". Large values use a
// capital-E exponent.
TEST(PrickingIron, NumberText) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {4.0f, "4.0"},
        {3.38f, "3.380000114440918"},
        {0.6f, "0.60000002384185791"},
        {3.175f, "3.1749999523162842"},
        {3.96875f, "3.96875"},
        {0.0f, "0.0"},
        {-0.0f, "0.0"},
        {45.0f, "45.0"},
        {-45.0f, "-45.0"},
        {1e20f, "1.0000000200408773E20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TPrickingIron::numberText(c.value), c.text) << c.value;
}

TEST(PrickingIron, FullAndMinimalFormsEscapeAndReadBack) {
    TPrickingIron iron = makeIron("菱目 3.38mm", "D", 3.38f);
    iron.FWidth = 0.6f;
    iron.FHeight = 2.2f;
    iron.FAngle = 32;
    std::string full = fullText(iron);
    EXPECT_EQ(full, R"({"nm":"\u83F1\u76EE 3.38mm","bt":"D","p":"3.380000114440918",)"
                    R"("w":"0.60000002384185791","h":"2.2000000476837158","a":"32.0"})");
    sv::TJsonWriter w;
    iron.toJsonObjectMinimal(w);
    EXPECT_EQ(w.text(), R"({"bt":"D","p":"3.380000114440918"})");

    // Reading the full text back must reproduce it byte for byte, and must restore the name as
    // UTF-8, not as escape text.
    TPrickingIron back;
    back.loadJson(json::parse(full));
    EXPECT_EQ(fullText(back), full);
    EXPECT_EQ(back.FName, "菱目 3.38mm");
}

// The pitch is accepted as a JSON string or a JSON number. As a string it may use a decimal comma,
// surrounding spaces or an exponent, so "1,8E1" reads as 18. In the same object, width comes from
// the string "0.8" and height from the number 2.2.
TEST(PrickingIron, LoadReadsPitchWithDecimalCommaAndNumbers) {
    struct Case {
        const char* pitch; // the JSON value of "p"
        float expected;
    } cases[] = {
        {R"("3.38")", 3.38f}, {R"("3,38")", 3.38f},  {R"("3.380000114440918")", 3.38f},
        {R"(" 4 ")", 4.0f},   {R"("1,8E1")", 18.0f}, {"3.38", 3.38f},
        {"5", 5.0f},          {R"("-2")", -2.0f},
    };
    for (const Case& c : cases) {
        std::string text =
            std::string(R"({"nm":"x","bt":"D","p":)") + c.pitch + R"(,"w":"0.8","h":2.2,"a":"32"})";
        TPrickingIron iron;
        ASSERT_NO_THROW(iron.loadJson(json::parse(text))) << text;
        EXPECT_EQ(iron.FPitch, c.expected) << text;
        EXPECT_EQ(iron.FWidth, 0.8f);
        EXPECT_EQ(iron.FHeight, 2.2f);
        EXPECT_EQ(iron.FAngle, 32.0f);
    }
}

// Each case must throw TIronJsonError with a non-empty message, and the iron must print the same
// afterwards. So a load that fails partway must not have assigned any earlier field. The cases
// cover a non-object, each of the six keys missing, wrong JSON types, unreadable or empty pitch,
// several commas, NaN, values beyond float range, "inf" and trailing text.
TEST(PrickingIron, LoadRefusesBadObjectsAndKeepsTheIron) {
    const char* cases[] = {
        R"([])",
        R"("iron")",
        R"({"bt":"D","p":"3","w":"1","h":"1","a":"0"})",
        R"({"nm":"x","p":"3","w":"1","h":"1","a":"0"})",
        R"({"nm":"x","bt":"D","w":"1","h":"1","a":"0"})",
        R"({"nm":"x","bt":"D","p":"3","h":"1","a":"0"})",
        R"({"nm":"x","bt":"D","p":"3","w":"1","a":"0"})",
        R"({"nm":"x","bt":"D","p":"3","w":"1","h":"1"})",
        R"({"nm":5,"bt":"D","p":"3","w":"1","h":"1","a":"0"})",
        R"({"nm":"x","bt":null,"p":"3","w":"1","h":"1","a":"0"})",
        R"({"nm":"x","bt":"D","p":"abc","w":"1","h":"1","a":"0"})",
        R"({"nm":"x","bt":"D","p":"","w":"1","h":"1","a":"0"})",
        R"({"nm":"x","bt":"D","p":"1,2,3","w":"1","h":"1","a":"0"})",
        R"({"nm":"x","bt":"D","p":"NaN","w":"1","h":"1","a":"0"})",
        R"({"nm":"x","bt":"D","p":"1e39","w":"1","h":"1","a":"0"})",
        R"({"nm":"x","bt":"D","p":1e39,"w":"1","h":"1","a":"0"})",
        R"({"nm":"x","bt":"D","p":true,"w":"1","h":"1","a":"0"})",
        R"({"nm":"x","bt":"D","p":["3"],"w":"1","h":"1","a":"0"})",
        // Only the pitch was ever written with a decimal comma.
        R"({"nm":"x","bt":"D","p":"3","w":"0,8","h":"1","a":"0"})",
        R"({"nm":"x","bt":"D","p":"3","w":"1","h":"inf","a":"0"})",
        R"({"nm":"x","bt":"D","p":"3","w":"1","h":"1","a":"32 deg"})",
    };
    for (const char* text : cases) {
        TPrickingIron iron = makeIron("kept", "R", 5);
        const std::string before = fullText(iron);
        try {
            iron.loadJson(json::parse(text));
            // Reached only when loadJson returned normally for input that should be refused.
            ADD_FAILURE() << "accepted " << text;
        } catch (const TIronJsonError& e) {
            // Only TIronJsonError is caught, so any other exception type escapes and fails the
            // test.
            EXPECT_NE(std::strlen(e.what()), 0u);
        }
        EXPECT_EQ(fullText(iron), before) << text;
    }
}

// addPrickingIron keeps the list ascending and free of duplicates. The 1 from construction is
// always present, so no additions leave {1}. For example, adding 9, 2, 9, 5, 2 gives {1, 2, 5, 9}.
TEST(PrickingIronGroup, AddPrickingIronKeepsSortedUniqueCounts) {
    struct Case {
        std::vector<int32_t> added;
        std::vector<int32_t> expected;
    } cases[] = {
        {{}, {1}},
        {{10, 5, 2}, {1, 2, 5, 10}},
        {{1, 1, 4, 4}, {1, 4}},
        {{9, 2, 9, 5, 2}, {1, 2, 5, 9}},
    };
    for (const Case& c : cases) {
        TPrickingIronGroup group;
        for (int32_t n : c.added)
            group.addPrickingIron(n);
        EXPECT_EQ(group.FAvailableBlades, c.expected);
    }
}

// Group JSON holds "iron" in full form, "blades" as strings in list order, and "system_iron" as a
// boolean.
TEST(PrickingIronGroup, JsonRoundTrip) {
    TPrickingIronGroup group(true);
    *group.FPrickingIron = makeIron("French 4mm", "F", 4.0f);
    for (int32_t n : {9, 5, 2})
        group.addPrickingIron(n);
    std::string text = groupText(group);
    EXPECT_EQ(text, R"({"iron":{"nm":"French 4mm","bt":"F","p":"4.0","w":"1.0","h":"2.0",)"
                    R"("a":"45.0"},"blades":["1","2","5","9"],"system_iron":true})");

    TPrickingIronGroup back;
    const TPrickingIron* iron = back.FPrickingIron.get();
    back.loadJson(json::parse(text));
    EXPECT_EQ(groupText(back), text);
    // Loading copies into the existing iron object instead of replacing it, so raw pointers
    // already held elsewhere stay valid.
    EXPECT_EQ(back.FPrickingIron.get(), iron) << "holes may already point at this iron";
}

// Loaded counts not already present are appended in file order after the starting 1, with no
// re-sort. So ["5","2","5","1"] gives {1, 5, 2}. Entries may be padded strings, integers or
// whole-valued doubles such as 4.0. A "blades" value that is not an array leaves {1}. A missing
// "system_iron" keeps the constructor's flag. A pitch of "3,38" reads as 3.38.
TEST(PrickingIronGroup, LoadAppendsNewCountsInFileOrderAndReadsTheFlag) {
    const std::string iron = R"("iron":{"nm":"x","bt":"D","p":"3,38","w":"1","h":"1","a":"0"})";
    struct Case {
        std::string extra;
        bool createdAsSystem;
        std::vector<int32_t> blades;
        bool isSystem;
    } cases[] = {
        {R"(,"blades":["5","2","5","1"])", false, {1, 5, 2}, false},
        {R"(,"blades":[" 7",3,4.0])", false, {1, 7, 3, 4}, false},
        {R"(,"blades":"2 5")", false, {1}, false},
        {"", true, {1}, true},
        {R"(,"system_iron":true)", false, {1}, true},
        {R"(,"system_iron":false)", true, {1}, false},
    };
    for (const Case& c : cases) {
        TPrickingIronGroup group(c.createdAsSystem);
        group.loadJson(json::parse("{" + iron + c.extra + "}"));
        EXPECT_EQ(group.FAvailableBlades, c.blades) << c.extra;
        EXPECT_EQ(group.FIsSystemGroup, c.isSystem) << c.extra;
        EXPECT_EQ(group.FPrickingIron->FPitch, 3.38f);
    }
}

// These must throw and leave the group unchanged: a non-object, no iron, an iron that is not an
// object or lacks a key, a pitch of zero or below, and blade entries that are text, fractional,
// zero, negative, beyond int32 or null. A string "system_iron" is also refused.
TEST(PrickingIronGroup, LoadRefusesBadGroupsAndKeepsTheGroup) {
    const char* cases[] = {
        R"([1])",
        R"({"blades":["2"]})",
        R"({"iron":"D 3mm"})",
        R"({"iron":{"nm":"x","bt":"D","p":"3","w":"1","h":"1"}})",
        // The stitch tool cannot step by a pitch of zero.
        R"({"iron":{"nm":"x","bt":"D","p":"0","w":"1","h":"1","a":"0"}})",
        R"({"iron":{"nm":"x","bt":"D","p":"-3","w":"1","h":"1","a":"0"}})",
        R"({"iron":{"nm":"x","bt":"D","p":"3","w":"1","h":"1","a":"0"},"blades":["x"]})",
        R"({"iron":{"nm":"x","bt":"D","p":"3","w":"1","h":"1","a":"0"},"blades":["2.5"]})",
        R"({"iron":{"nm":"x","bt":"D","p":"3","w":"1","h":"1","a":"0"},"blades":["0"]})",
        R"({"iron":{"nm":"x","bt":"D","p":"3","w":"1","h":"1","a":"0"},"blades":[-4]})",
        R"({"iron":{"nm":"x","bt":"D","p":"3","w":"1","h":"1","a":"0"},"blades":[1e12]})",
        R"({"iron":{"nm":"x","bt":"D","p":"3","w":"1","h":"1","a":"0"},"blades":["99999999999"]})",
        R"({"iron":{"nm":"x","bt":"D","p":"3","w":"1","h":"1","a":"0"},"blades":[null]})",
        R"({"iron":{"nm":"x","bt":"D","p":"3","w":"1","h":"1","a":"0"},"system_iron":"true"})",
    };
    for (const char* text : cases) {
        TPrickingIronGroup group(true);
        *group.FPrickingIron = makeIron("kept", "L", 5);
        group.addPrickingIron(6);
        // The snapshot includes the non-default iron and the extra count 6, so any partial write
        // would show in the comparison.
        const std::string before = groupText(group);
        EXPECT_THROW(group.loadJson(json::parse(text)), TIronJsonError) << text;
        EXPECT_EQ(groupText(group), before) << text;
    }
}

namespace {
// Expected values for one built-in iron: its English and "ja" names, its shape, and its blade
// counts.
struct SystemRow {
    const char* name;
    const char* japaneseName;
    const char* bladeType;
    float pitch;
    float width, height, angle;
    std::vector<int32_t> blades;
};

// Listed in the order createSystemPrickingIrons must produce. The inch pitches are written in
// exact millimetres: 1/8 inch is 3.175 and 5/32 inch is 3.96875. The indexes in kNewerRows are
// zero-based and ascending.
const SystemRow kSystemRows[] = {
    {"Diamond 3mm", "菱目 3mm", "D", 3.0f, 0.6f, 2.2f, 32, {1, 2, 5, 10}},
    {"Diamond 3.38mm", "菱目 3.38mm", "D", 3.38f, 0.6f, 2.2f, 32, {1, 2, 5, 10}},
    {"Diamond 3.85mm", "菱目 3.85mm", "D", 3.85f, 0.8f, 2.2f, 32, {1, 2, 5, 9}},
    {"Diamond 4mm", "菱目 4mm", "D", 4.0f, 0.8f, 2.2f, 32, {1, 2, 4, 6}},
    {"Diamond 4.5mm", "菱目 4.5mm", "D", 4.5f, 0.8f, 2.2f, 32, {1, 2, 4, 6}},
    {"Diamond 5mm", "菱目 5mm", "D", 5.0f, 0.8f, 2.2f, 32, {1, 2, 4, 6}},
    {"Diamond 1/8 inch", "菱目 1/8 inch", "D", 3.175f, 0.8f, 2.2f, 32, {1, 2, 4, 6}},
    {"Diamond 5/32 inch", "菱目 5/32 inch", "D", 3.96875f, 0.8f, 2.2f, 32, {1, 2, 4, 6}},
    {"French 3mm", "ヨーロッパ目 3mm", "F", 3.0f, 0.25f, 2.0f, 45, {1, 2, 5, 10}},
    {"French 3.38mm", "ヨーロッパ目 3.38mm", "F", 3.38f, 0.25f, 2.0f, 45, {1, 2, 5, 10}},
    {"French 3.85mm", "ヨーロッパ目 3.85mm", "F", 3.85f, 0.25f, 2.0f, 45, {1, 2, 5, 9}},
    {"French 4mm", "ヨーロッパ目 4mm", "F", 4.0f, 0.25f, 2.0f, 45, {1, 2, 5, 9}},
    {"French 1/8 inch", "ヨーロッパ目 1/8 inch", "F", 3.175f, 0.25f, 2.0f, 45, {1, 2, 5, 9}},
    {"French 5/32 inch", "ヨーロッパ目 5/32 inch", "F", 3.96875f, 0.25f, 2.0f, 45, {1, 2, 4, 6}},
    {"Flat 3mm", "平目 3mm", "L", 3.0f, 0.3f, 2.0f, 0, {1, 2, 5, 10}},
    {"Flat 4mm", "平目 4mm", "L", 4.0f, 0.3f, 2.0f, 0, {1, 2, 5, 9}},
    {"Flat 5mm", "平目 5mm", "L", 5.0f, 0.3f, 2.0f, 0, {1, 2, 5, 9}},
    {"Round 3mm", "丸目 3mm", "R", 3.0f, 1.2f, 1.2f, 0, {1, 2, 5, 10}},
    {"Round 4mm", "丸目 4mm", "R", 4.0f, 1.2f, 1.2f, 0, {1, 2, 4, 6}},
    {"Round 5mm", "丸目 5mm", "R", 5.0f, 1.2f, 1.2f, 0, {1, 2, 4, 6}},
};
// Rows 5 to 8, 13 and 14 joined the set later.
const size_t kNewerRows[] = {4, 5, 6, 7, 12, 13};
} // namespace

// Every language other than "ja", including "de", gives the English names. Every built-in group is
// marked as a system group.
TEST(SystemPrickingIrons, FullSetInTreeOrder) {
    for (const char* lang : {"en", "ja", "de"}) {
        TPrickingIronGroups groups;
        groups.createSystemPrickingIrons(false, lang);
        ASSERT_EQ(groups.count(), std::size(kSystemRows)) << lang;
        for (size_t i = 0; i < groups.count(); ++i) {
            const SystemRow& row = kSystemRows[i];
            const TPrickingIron& iron = *groups[i].FPrickingIron;
            EXPECT_EQ(iron.FName, std::string(lang) == "ja" ? row.japaneseName : row.name);
            EXPECT_EQ(iron.FBladeType, row.bladeType) << row.name;
            EXPECT_EQ(iron.FPitch, row.pitch) << row.name;
            EXPECT_EQ(iron.FWidth, row.width) << row.name;
            EXPECT_EQ(iron.FHeight, row.height) << row.name;
            EXPECT_EQ(iron.FAngle, row.angle) << row.name;
            EXPECT_EQ(groups[i].FAvailableBlades, row.blades) << row.name;
            EXPECT_TRUE(groups[i].FIsSystemGroup) << row.name;
        }
    }
}

// With true, only the newer rows missing from the list are appended. They go after the user's own
// group, in table order, and a second run adds nothing. On an empty list this adds just the six
// newer rows.
TEST(SystemPrickingIrons, OnlyNewerTopsUpAnOlderList) {
    // The list an older version kept: every built-in row except the newer ones, then a
    // group of the user's own.
    TPrickingIronGroups groups;
    groups.createSystemPrickingIrons(false, "en");
    // Removes from the highest index down, so the indexes still to be removed keep pointing at the
    // same rows.
    for (size_t k = std::size(kNewerRows); k-- > 0;)
        groups.remove(kNewerRows[k]);
    addGroup(groups, "My iron", "D", 4.5f);
    // 20 built-in rows, minus 6 newer ones, plus 1 user group, gives 15.
    ASSERT_EQ(groups.count(), 15u);

    groups.createSystemPrickingIrons(true, "en");
    // 15 plus the 6 re-added newer rows gives 21.
    ASSERT_EQ(groups.count(), 21u);
    EXPECT_EQ(groups[14].FPrickingIron->FName, "My iron");
    for (size_t k = 0; k < std::size(kNewerRows); ++k) {
        EXPECT_EQ(groups[15 + k].FPrickingIron->FName, kSystemRows[kNewerRows[k]].name);
        EXPECT_TRUE(groups[15 + k].FIsSystemGroup);
    }

    // Run again, as after a lost options file: the built-in irons are already there.
    groups.createSystemPrickingIrons(true, "en");
    EXPECT_EQ(groups.count(), 21u);

    TPrickingIronGroups empty;
    empty.createSystemPrickingIrons(true, "ja");
    ASSERT_EQ(empty.count(), std::size(kNewerRows));
    // The first newer row in table order is the 4.5 mm diamond, named here for "ja".
    EXPECT_EQ(empty[0].FPrickingIron->FName, "菱目 4.5mm");
}

// Blade type matching is case-sensitive. With anyPitch false, the pitch must be equal as a float.
// With anyPitch true, the first group of that type wins whatever its pitch. Ties go to the
// earliest group in the list.
TEST(PrickingIronGroups, FindByBladeTypeAndExactPitch) {
    TPrickingIronGroups groups;
    addGroup(groups, "F 3", "F", 3.0f);
    addGroup(groups, "D 3.85", "D", 3.85f);
    addGroup(groups, "D 4 first", "D", 4.0f);
    addGroup(groups, "D 4 second", "D", 4.0f);
    addGroup(groups, "L 3.38", "L", 3.38f);
    struct Case {
        const char* bladeType;
        bool anyPitch;
        float pitch;
        const char* found; // nullptr: none
    } cases[] = {
        {"D", false, 4.0f, "D 4 first"},
        {"D", false, 3.85f, "D 3.85"},
        {"D", false, 3.9f, nullptr},
        {"D", true, 3.9f, "D 3.85"},
        {"L", false, 3.38f, "L 3.38"},
        // Single-precision comparison: the double 3.38 is not the single 3.38.
        {"L", false, std::nextafter(3.38f, 4.0f), nullptr},
        {"R", true, 3.0f, nullptr},
        {"d", true, 4.0f, nullptr},
    };
    for (const Case& c : cases) {
        TPrickingIronGroup* group = groups.findPrickingIronGroup(c.bladeType, c.anyPitch, c.pitch);
        if (c.found == nullptr)
            EXPECT_EQ(group, nullptr) << c.bladeType << " " << c.pitch;
        else if (group == nullptr)
            ADD_FAILURE() << "nothing found for " << c.found;
        else
            EXPECT_EQ(group->FPrickingIron->FName, c.found);
    }
    // The two-argument form returns the exact-pitch group when one exists. Otherwise it returns a
    // group of that blade type: for 3.9 that is the D 3.85 group, and for R it returns none.
    EXPECT_EQ(groups.findPrickingIronGroup("D", 3.9f), &groups[1]);
    EXPECT_EQ(groups.findPrickingIronGroup("D", 4.0f), &groups[2]);
    EXPECT_EQ(groups.findPrickingIronGroup("R", 3.0f), nullptr);
}

// A reference matching a listed iron by blade type and float pitch resolves to that group's own
// iron, whether the pitch is written with comma or dot, as string or number. Any other reference
// gives a placeholder named from its pitch. The placeholder is kept outside the list and is still
// non-null.
TEST(PrickingIronGroups, ResolveShapeReference) {
    TPrickingIronGroups groups;
    groups.createSystemPrickingIrons(false, "en");
    const size_t listed = groups.count();
    struct Case {
        const char* pr;
        const char* name; // name of the iron it resolves to
        bool listedIron;  // a listed group's iron, not a placeholder
    } cases[] = {
        {R"({"bt":"D","p":"3.380000114440918"})", "Diamond 3.38mm", true},
        {R"({"bt":"D","p":"3,38"})", "Diamond 3.38mm", true},
        {R"({"bt":"F","p":3.175})", "French 1/8 inch", true},
        // A known blade type at a pitch no iron has keeps its pitch.
        {R"({"bt":"D","p":"3.9"})", "Unknown 3.9mm", false},
        {R"({"bt":"R","p":"7"})", "Unknown 7mm", false},
        {R"({"bt":"X","p":"3.9"})", "Unknown 3.9mm", false},
        {R"({"bt":"","p":"3,175"})", "Unknown 3.175mm", false},
        {R"({"bt":"Z","p":"4.0"})", "Unknown 4mm", false},
    };
    for (const Case& c : cases) {
        const TPrickingIron* iron = groups.resolveShapeReference(json::parse(c.pr));
        ASSERT_NE(iron, nullptr) << c.pr;
        EXPECT_EQ(iron->FName, c.name) << c.pr;
        bool isListed = false;
        for (size_t i = 0; i < groups.count(); ++i)
            isListed = isListed || groups[i].FPrickingIron.get() == iron;
        EXPECT_EQ(isListed, c.listedIron) << c.pr;
    }
    EXPECT_EQ(groups.count(), listed) << "placeholders never join the list";

    // ... shaped like an iron of its blade type.
    const TPrickingIron* diamond =
        groups.resolveShapeReference(json::parse(R"({"bt":"D","p":"3.9"})"));
    // anyPitch true with pitch 0 returns the first listed diamond, used here as the shape
    // template.
    const TPrickingIronGroup* listedDiamond = groups.findPrickingIronGroup("D", true, 0);
    ASSERT_NE(listedDiamond, nullptr);
    EXPECT_EQ(diamond->FPitch, 3.9f);
    EXPECT_EQ(diamond->FWidth, listedDiamond->FPrickingIron->FWidth);
    EXPECT_EQ(diamond->FHeight, listedDiamond->FPrickingIron->FHeight);
    EXPECT_EQ(diamond->FAngle, listedDiamond->FPrickingIron->FAngle);

    const TPrickingIron* unknown =
        groups.resolveShapeReference(json::parse(R"({"bt":"X","p":"3.9"})"));
    EXPECT_EQ(unknown->FBladeType, "X");
    EXPECT_EQ(unknown->FPitch, 3.9f);
    EXPECT_EQ(unknown->FWidth, 1.0f);
    EXPECT_EQ(unknown->FHeight, 2.0f);
    EXPECT_EQ(unknown->FAngle, 45.0f);
    // "3,9" parses to the same float as "3.9", so the same blade type and pitch must return the
    // very same placeholder pointer.
    EXPECT_EQ(groups.resolveShapeReference(json::parse(R"({"bt":"X","p":"3,9"})")), unknown)
        << "equal references share one placeholder";
    EXPECT_NE(groups.resolveShapeReference(json::parse(R"({"bt":"X","p":"4"})")), unknown);

    // Malformed references throw: a non-object, a missing bt or p, a non-string bt, an unreadable
    // pitch and a null pitch.
    for (const char* bad : {R"("D")", R"({"p":"3"})", R"({"bt":"D"})", R"({"bt":4,"p":"3"})",
                            R"({"bt":"D","p":"three"})", R"({"bt":"D","p":null})"})
        EXPECT_THROW(groups.resolveShapeReference(json::parse(bad)), TIronJsonError) << bad;
}

// A pasted hole shape resolves its "pr" by exact pitch only, so 3.9 gives a placeholder, not the
// 3.85 iron. The placeholder name uses the separator set by setDecimalSeparator. A shape with no
// "pr" gives a placeholder with an empty blade type and pitch 0. A "pr" with no pitch throws.
TEST(PrickingIronGroups, PastedShapeUsesExactPitchOnly) {
    TPrickingIronGroups groups;
    groups.createSystemPrickingIrons(false, "en");
    groups.setDecimalSeparator(",");
    struct Case {
        const char* shape;
        const char* name;
        const char* bladeType;
        float pitch;
    } cases[] = {
        {R"({"type":"S_HOLE","pr":{"bt":"D","p":"4.0"}})", "Diamond 4mm", "D", 4.0f},
        {R"({"type":"S_HOLE","pr":{"bt":"D","p":"3.9"}})", "Unknown 3,9mm", "D", 3.9f},
        {R"({"type":"LINE"})", "Unknown 0mm", "", 0.0f},
    };
    for (const Case& c : cases) {
        const TPrickingIron* iron = groups.resolvePastedShapeReference(json::parse(c.shape));
        EXPECT_EQ(iron->FName, c.name) << c.shape;
        EXPECT_EQ(iron->FBladeType, c.bladeType) << c.shape;
        EXPECT_EQ(iron->FPitch, c.pitch) << c.shape;
    }
    EXPECT_THROW(groups.resolvePastedShapeReference(json::parse(R"({"pr":{"bt":"D"}})")),
                 TIronJsonError);
}

// Names use the shortest float text that reads back, drop ".0" on whole values, and swap in the
// given separator. For example, 1/3 gives 0.33333334 and 4 gives "4", unlike numberText's
// double-precision digits.
TEST(PrickingIron, UnknownIronName) {
    struct Case {
        float pitch;
        const char* separator;
        const char* name;
    } cases[] = {
        {3.9f, ".", "Unknown 3.9mm"},     {4.0f, ".", "Unknown 4mm"},
        {3.175f, ".", "Unknown 3.175mm"}, {3.96875f, ",", "Unknown 3,96875mm"},
        {0.0f, ".", "Unknown 0mm"},       {1.0f / 3, ".", "Unknown 0.33333334mm"},
        {-2.5f, ",", "Unknown -2,5mm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TPrickingIron::unknownIronName(c.pitch, c.separator), c.name);
}

// Both an iron removed from the list and a placeholder must stay readable after remove, move
// construction and appendFrom, because drawing holes hold plain pointers. The placeholder also
// stays findable through the new owner.
TEST(PrickingIronGroups, RemovedAndPlaceholderIronsOutliveTheList) {
    TPrickingIronGroups groups;
    groups.createSystemPrickingIrons(false, "en");
    // What holes of a drawing hold: plain pointers to irons.
    const TPrickingIron* used = groups[3].FPrickingIron.get();
    const TPrickingIron* placeholder =
        groups.resolveShapeReference(json::parse(R"({"bt":"Q","p":"2"})"));
    groups.remove(3);
    EXPECT_EQ(groups.count(), 19u);
    EXPECT_EQ(groups.indexOf(nullptr), -1);
    // The 4 mm diamond was the only D group at pitch 4, so after its removal there is no exact
    // match.
    EXPECT_EQ(groups.findPrickingIronGroup("D", false, 4.0f), nullptr);

    TPrickingIronGroups moved(std::move(groups));
    TPrickingIronGroups owner;
    owner.appendFrom(std::move(moved));
    EXPECT_EQ(owner.count(), 19u);
    EXPECT_EQ(moved.count(), 0u);
    // Both still readable (AddressSanitizer reports a use after free here otherwise).
    EXPECT_EQ(used->FName, "Diamond 4mm");
    EXPECT_EQ(placeholder->FName, "Unknown 2mm");
    EXPECT_EQ(owner.resolveShapeReference(json::parse(R"({"bt":"Q","p":"2.0"})")), placeholder);
    // Index 19 equals the count after removal, so it is out of range and throws std::out_of_range.
    EXPECT_THROW(owner.remove(19), std::out_of_range);
}

// moveGroup takes the item out at from and reinserts it at to. An equal from and to still reports
// true. An out-of-range index on either side returns false and leaves the order as it was, and
// size_t(-1) is the largest index.
TEST(PrickingIronGroups, MoveGroup) {
    struct Case {
        size_t from, to;
        bool moved;
        std::vector<std::string> order;
    } cases[] = {
        {0, 1, true, {"b", "a", "c", "d"}},           {3, 2, true, {"a", "b", "d", "c"}},
        {0, 3, true, {"b", "c", "d", "a"}},           {3, 0, true, {"d", "a", "b", "c"}},
        {2, 2, true, {"a", "b", "c", "d"}},           {3, 4, false, {"a", "b", "c", "d"}},
        {size_t(-1), 0, false, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        TPrickingIronGroups groups;
        for (const char* name : {"a", "b", "c", "d"})
            addGroup(groups, name, "D", 3);
        EXPECT_EQ(groups.moveGroup(c.from, c.to), c.moved);
        EXPECT_EQ(namesOf(groups), c.order) << c.from << " -> " << c.to;
    }
}

// A recognised English or "ja" kind word at the start of the name is swapped for the target
// language's word, and any language but "ja" gives English. Only the leading word changes, as
// "Diamond Diamond" shows. Names with no known kind word keep their words.
TEST(PrickingIronGroups, LanguageSwitchRenamesIrons) {
    struct Case {
        const char* name;
        const char* lang;
        const char* renamed;
    } cases[] = {
        {"Diamond 3.38mm", "ja", "菱目 3.38mm"},
        {"French 1/8 inch", "ja", "ヨーロッパ目 1/8 inch"},
        {"Flat 5mm", "ja", "平目 5mm"},
        {"Round 4mm", "ja", "丸目 4mm"},
        {"菱目 3.38mm", "en", "Diamond 3.38mm"},
        {"ヨーロッパ目 4mm", "de", "French 4mm"},
        {"丸目 3mm", "en", "Round 3mm"},
        {"菱目 3mm", "ja", "菱目 3mm"},
        {"Diamond 3mm", "en", "Diamond 3mm"},
        {"Diamond Diamond", "ja", "菱目 Diamond"},
        {"Unknown 3.9mm", "ja", "Unknown 3.9mm"},
        {"My    iron", "en", "My  iron"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TPrickingIron::nameForLanguage(c.name, c.lang), c.renamed)
            << c.name << " -> " << c.lang;

    // Renaming reaches listed irons and also the removed one still alive through its pointer.
    // After switching back to "en", the list matches a fresh list with the same removal.
    TPrickingIronGroups groups;
    groups.createSystemPrickingIrons(false, "en");
    const TPrickingIron* removed = groups[0].FPrickingIron.get();
    groups.remove(0);
    groups.renameIronsForLanguage("ja");
    EXPECT_EQ(groups[0].FPrickingIron->FName, "菱目 3.38mm");
    EXPECT_EQ(removed->FName, "菱目 3mm");
    groups.renameIronsForLanguage("en");
    TPrickingIronGroups fresh;
    fresh.createSystemPrickingIrons(false, "en");
    fresh.remove(0);
    EXPECT_EQ(namesOf(groups), namesOf(fresh));
}

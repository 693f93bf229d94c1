/*
 * Tests the quick JSON event reader against nlohmann's parser, using compareJsonReaders, and tests
 * sv::readJsonEvents under tight limits. A case passes when the quick reader's decision to take or
 * decline the text is as expected and both event logs agree, including for text it declines. The
 * last test reads the program's own project files from the test data directory, strips their
 * byte-order mark and requires the quick reader to take them.
 */
#include "JsonEventLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The file is read in binary, so its leading bytes, including the byte-order mark, come through
// exactly as stored.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The quick reader gives nlohmann's events exactly for what it takes, and leaves to
// nlohmann whatever it does not take plainly.
TEST(JsonEvents, QuickReaderAgreesWithNlohmannsOrLeavesTheTextToIt) {
    // quickTakes tells whether the quick reader handles the text itself. The false cases must be
    // handed over, among them numbers outside the range of double, bad escapes and surrogates, and
    // malformed UTF-8.
    struct Case {
        const char* what;
        std::string text;
        bool quickTakes;
    } cases[] = {
        {"numbers of every form",
         R"([0,-0,1,-1,18446744073709551615,-9223372036854775808,0.5,-0.0,1e2,1E+2,2.5e-3,)"
         R"(123456789012345678901234567890,-9223372036854775809,4.9e-324,1.7976931348623157e308])",
         true},
        {"strings with escapes and UTF-8",
         "{\"a\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\",\"b\":\"\\u00e9\\u20AC\\ud83d\\ude00\\u0000\","
         "\"c\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x7F\"}",
         true},
        {"blanks everywhere", " \t\r\n{ \"a\" : [ 1 , { } , [ ] , true , false , null ] } \n",
         true},
        {"repeated keys", R"({"a":1,"a":"two"})", true},
        {"a bare value at the top", "\"text\"", true},
        {"empty", "", false},
        {"a byte-order mark", "\xEF\xBB\xBF{}", false},
        {"two values", "{} {}", false},
        {"a trailing comma", "[1,]", false},
        {"a leading zero", "[01]", false},
        {"a lone minus", "[-]", false},
        {"a point without digits", "[1.]", false},
        {"an exponent without digits", "[1e]", false},
        {"beyond double", "[1e400]", false},
        {"below the smallest double", "[1e-400]", false},
        {"a control character in a string", "[\"a\tb\"]", false},
        {"an unknown escape", R"(["\x"])", false},
        {"a short \\u escape", R"(["\u12"])", false},
        {"a lone low surrogate", R"(["\udc00"])", false},
        {"a high surrogate without its low half", R"(["\ud800x"])", false},
        {"overlong UTF-8", "[\"\xC0\xAF\"]", false},
        {"UTF-8 of a surrogate", "[\"\xED\xA0\x80\"]", false},
        {"UTF-8 beyond U+10FFFF", "[\"\xF4\x90\x80\x80\"]", false},
        {"cut UTF-8", "[\"\xE2\x82\"]", false},
        {"an unquoted key", "{a:1}", false},
        {"a missing colon", R"({"a" 1})", false},
        {"mismatched brackets", "[1}", false},
        {"a cut literal", "[tru]", false},
        {"a comment", "[1/*x*/]", false},
        {"an unclosed string", "[\"abc", false},
    };
    for (const Case& c : cases) {
        const TJsonReadersCompared r = compareJsonReaders(c.text);
        EXPECT_EQ(r.QuickTook, c.quickTakes) << c.what;
        // Agreement is expected even when QuickTook is false, so declined text must still end up
        // with the careful reader's events.
        EXPECT_TRUE(r.agree()) << c.what << "\nquick:\n"
                               << r.QuickEvents << "\ncareful:\n"
                               << r.CarefulEvents;
    }
}

// The limits are the careful check's: nesting counted on opening, values by their commas.
TEST(JsonEvents, QuickReaderStopsAtTheLimits) {
    // Three levels of nesting and four values pass, while a fourth level or a fifth value is
    // declined. Commas inside a string do not count.
    const sv::TJsonEventLimits limits{3, 4};
    struct Case {
        std::string text;
        bool quickTakes;
    } cases[] = {
        {"[[[]]]", true},           {"[[[[]]]]", false}, {"[[{}]]", true},
        {"[[[{}]]]", false},        {"[1,2,3,4]", true}, {"[1,2,3,4,5]", false},
        {R"(["a,b,c,d,e"])", true},
    };
    for (const Case& c : cases) {
        TJsonEventLog log;
        // readJsonEvents returns whether the quick reader took the text within the given limits.
        EXPECT_EQ(sv::readJsonEvents(c.text, log, limits), c.quickTakes) << c.text;
    }
}

// The program's own files are what the quick reader is for: if it turned them down, every
// project would quietly take the slow way.
TEST(JsonEvents, QuickReaderTakesTheProgramsOwnProjectFiles) {
    const std::string data = SORVIK_TEST_DATA_DIR;
    for (const std::string& path :
         {data + "/../fuzz/corpus/project/drawing.svk", data + "/project/older_2_0_8.svk"}) {
        const std::string text = fileText(path);
        ASSERT_TRUE(text.starts_with("\xEF\xBB\xBF")) << path;
        // The mark is cut off first because the quick reader declines a leading byte-order mark,
        // as the earlier case table shows.
        const TJsonReadersCompared r = compareJsonReaders(std::string_view(text).substr(3));
        EXPECT_TRUE(r.QuickTook) << path;
        EXPECT_TRUE(r.agree()) << path;
    }
}

} // namespace

/*
 * Tests small infrastructure helpers: JSON string quoting and a compact writer, real and integer
 * text conversion that must round-trip, atomic file replacement with size-limited reads, and
 * translation lookup with English fallback.
 */
#include "infra/FileIO.h"
#include "infra/JsonWriter.h"
#include "infra/MultiLang.h"
#include "infra/NumberText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(JsonWriter, EscapesEverythingOutsidePrintableAscii) {
    struct Case {
        const char* utf8;
        const char* json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"\xE5\x9E\x8B\xE7\xB4\x99", "\"\\u578B\\u7D19\""}, // Japanese: pattern paper
        {"\xF0\x9F\x91\x9C", "\"\\uD83D\\uDC5C\""},         // beyond the BMP: surrogates
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"tab\there\r\n", "\"tab\\there\\r\\n\""},
        {"\x01\x7F", "\"\\u0001\\u007F\""},
        {"caf\xC3\xA9", "\"caf\\u00E9\""},
        {"bad\xC3(", "\"bad\\uFFFD(\""},               // broken sequence
        {"\xED\xA0\x80", "\"\\uFFFD\\uFFFD\\uFFFD\""}, // encoded surrogate is invalid
    };
    for (const Case& c : cases)
        EXPECT_EQ(sv::jsonQuote(c.utf8), c.json) << c.json;
}

TEST(JsonWriter, WritesOneLineInKeyOrder) {
    sv::TJsonWriter w;
    // The writer puts the commas between siblings itself, keys keep the order they were written
    // in, and raw inserts its text unchanged.
    w.beginObject().key("z").string("1").key("a").beginArray();
    w.raw("1.5").integer(-3).boolean(true).beginObject().endObject();
    w.endArray().key("m").beginArray().endArray().endObject();
    EXPECT_EQ(w.text(), R"({"z":"1","a":[1.5,-3,true,{}],"m":[]})");
}

TEST(NumberText, RealTextAndParsing) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {{0, "0.0"},
                 {10, "10.0"},
                 {double(1.8f), "1.7999999523162842"},
                 {2147483648.0, "2147483648.0"},
                 {double(0.6f), "0.60000002384185791"},
                 {-0x1p-24, "-5.9604644775390625E-8"},
                 {1e20, "1E20"},
                 {-0x1p-1074, "-4.9406564584124654E-324"}};
    // Each text must parse back to exactly the same double; whole values keep a ".0", and very
    // large or tiny ones use an uppercase E exponent.
    for (const Case& c : cases) {
        EXPECT_EQ(sv::formatRealText(c.v), c.text);
        double back = 0;
        ASSERT_TRUE(sv::parseRealText(c.text, back)) << c.text;
        EXPECT_EQ(back, c.v);
    }
    double d = 0;
    // Parsing refuses empty or blank text, a comma separator, trailing characters, non-finite
    // words and values that overflow a double.
    for (const char* bad : {"", " ", "1,5", "abc", "1.5x", "nan", "inf", "1e999"})
        EXPECT_FALSE(sv::parseRealText(bad, d)) << bad;
    EXPECT_TRUE(sv::parseRealText(" 1.79999995231628 ", d));
    int32_t i = 0;
    EXPECT_TRUE(sv::parseIntText("-1", i));
    EXPECT_EQ(i, -1);
    // An integer must have no fraction, fit into 32 bits (2147483648 is one past the largest) and
    // carry no trailing letters.
    for (const char* bad : {"", "1.0", "2147483648", "7a"})
        EXPECT_FALSE(sv::parseIntText(bad, i)) << bad;
}

TEST(FileIO, AtomicWriteReplacesOnlyWhenComplete) {
    fs::path dir = fs::temp_directory_path() / ("sorvik_fileio_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string target = (dir / "bag.svk").string();
    sv::writeFileAtomically(target, "first");
    sv::writeFileAtomically(target, "second version");
    EXPECT_EQ(sv::readFileBytes(target), "second version");
    // Nothing but the target is left behind in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // A folder that does not exist: an error, and no file appears.
    std::string missing = (dir / "nope" / "bag.svk").string();
    EXPECT_THROW(sv::writeFileAtomically(missing, "x"), sv::TFileError);
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_THROW(sv::readFileBytes(missing), sv::TFileError);
    // The second argument is a byte limit; "second version" is 14 bytes, more than 3.
    EXPECT_THROW(sv::readFileBytes(target, 3), sv::TFileError); // larger than allowed
    fs::remove_all(dir);
}

TEST(MultiLang, FallsBackToEnglishOnlyForKnownLanguages) {
    TMultiLang ml;
    ml.setText("en", "actNewProject", "New Project");
    ml.setText("de", "actNewProject", "Neues Projekt");
    ml.setText("en", "lblLayerCaption", "Layer");
    ml.setText("de", "other", "x");
    EXPECT_EQ(ml.getTranslation("de", "actNewProject"), "Neues Projekt");
    // "de" has text of its own, so its missing key falls back to English; "xx" has none and gets
    // an empty string, which textOr replaces with the given default.
    EXPECT_EQ(ml.getTranslation("de", "lblLayerCaption"), "Layer");
    EXPECT_EQ(ml.getTranslation("xx", "lblLayerCaption"), "");
    EXPECT_EQ(ml.getTranslation("en", "missing"), "");
    EXPECT_EQ(ml.textOr("xx", "lblLayerCaption", "Layer"), "Layer");
}

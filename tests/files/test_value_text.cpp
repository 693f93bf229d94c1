/*
 * Tests the value-text helpers in sv. Writers turn reals, ints, booleans, colours, dash styles,
 * points and GUIDs into text through TJsonWriter. Readers take a JSON value in both current and
 * older forms and throw TValueError on anything else. requiredKey and optionalKey wrap a reader,
 * turning a missing key or a bad value into a TKeyError that names the key, or giving a default
 * for a missing optional key. The same colour table serves writing, where names are preferred, and
 * reading, where names are matched in any case.
 */
#include "files/ValueText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>

namespace {

using json = nlohmann::ordered_json;

// Parses JSON text, so j(R"("4.0")") is a JSON string, whereas json("4.0") builds the string value
// directly.
json j(const char* text) {
    return json::parse(text);
}

// A fresh writer per call, so the returned text holds just the one point.
std::string pointText(TPointF p) {
    sv::TJsonWriter w;
    sv::writePoint(w, p);
    return w.take();
}

} // namespace

// Text carries enough digits to give the exact double back and always a fraction, so 10 becomes
// "10.0". -0.0 is written "0.0", and large or tiny magnitudes use "E" with no plus sign. For
// example, double(1.8f) becomes "1.7999999523162842", not "1.8".
TEST(ValueText, RealTextIsExactAndAlwaysHasAFraction) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0, "0.0"},
        {-0.0, "0.0"},
        {10, "10.0"},
        {0.25, "0.25"},
        {2.0, "2.0"},
        {180, "180.0"},
        {-7, "-7.0"},
        {double(TSV_Path::kVerticalSlope), "2147483648.0"},
        {double(1.8f), "1.7999999523162842"},
        {double(3.38f), "3.380000114440918"},
        {double(0.6f), "0.60000002384185791"},
        {double(35.78189f), "35.781890869140625"},
        {double(1e-7f), "1.0000000116860974E-7"},
        {double(3e20f), "3.000000060122632E20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sv::realText(c.value), c.text) << c.value;
    EXPECT_EQ(sv::intText(0), "0");
    EXPECT_EQ(sv::intText(-1), "-1");
    // Booleans are written as "-1" for true and "0" for false.
    EXPECT_EQ(sv::boolText(true), "-1");
    EXPECT_EQ(sv::boolText(false), "0");
}

// The fixed seed makes the 5000 bit patterns the same on every run. NaN and infinity patterns are
// skipped without counting, so exactly 5000 finite floats are checked.
TEST(ValueText, EveryFloatReadsBackExactly) {
    // Seeded: any float, including tiny and huge magnitudes, must survive text and back.
    std::mt19937 rng(2024);
    std::uniform_int_distribution<uint32_t> bits;
    int checked = 0;
    while (checked < 5000) {
        uint32_t b = bits(rng);
        float f;
        // memcpy reinterprets the random bits as a float, so subnormals and extreme exponents are
        // covered too.
        std::memcpy(&f, &b, 4);
        if (!std::isfinite(f))
            continue;
        ++checked;
        std::string text = sv::realText(f);
        float back = sv::readSingle(json(text));
        // -0 is written "0.0" and comes back as +0, the same coordinate.
        ASSERT_TRUE(std::memcmp(&back, &f, 4) == 0 || (f == 0 && back == 0)) << text;
        sv::TJsonWriter w;
        // The point carries f and -f, checking that the point writer loses no precision either.
        sv::writePoint(w, TPointF(f, -f));
        TPointF p = sv::readPoint(json::parse(w.text()));
        ASSERT_EQ(p.X, f) << w.text();
    }
}

// Reals may be JSON numbers or numeric strings, with surrounding spaces allowed. A decimal comma,
// units, NaN, INF, empty text and other JSON types are refused.
TEST(ValueText, ReadingReals) {
    struct Case {
        const char* json;
        bool ok;
        double value;
    } cases[] = {
        {R"("4.0")", true, 4},
        {R"(4)", true, 4},
        {R"(4.5)", true, 4.5},
        {R"(" 12 ")", true, 12},
        {R"("0")", true, 0},
        {R"("-1E-7")", true, -1e-7},
        {R"("2147483648")", true, 2147483648.0},
        {R"("1.79999995231628")", true, 1.79999995231628}, // the older 15-digit form
        {R"("abc")", false, 0},
        {R"("")", false, 0},
        {R"("1,5")", false, 0},
        {R"("4.0mm")", false, 0},
        {R"("NaN")", false, 0},
        {R"("INF")", false, 0},
        {R"(true)", false, 0},
        {R"(null)", false, 0},
        {R"([1])", false, 0},
        {R"({"a":1})", false, 0},
    };
    for (const Case& c : cases) {
        if (c.ok)
            EXPECT_EQ(sv::readReal(j(c.json)), c.value) << c.json;
        else
            EXPECT_THROW(sv::readReal(j(c.json)), sv::TValueError) << c.json;
    }
    // The older 15-digit text of a single reads as the same single.
    EXPECT_EQ(sv::readSingle(json("1.79999995231628")), 1.8f);
    EXPECT_EQ(sv::readSingle(json("3.38000011444092")), 3.38f);
    // Within double range but not within float range.
    for (const char* big : {R"("1e39")", R"(-1e39)", R"("3.5e38")"})
        EXPECT_THROW(sv::readSingle(j(big)), sv::TValueError) << big;
    EXPECT_EQ(sv::readSingle(json(double(FLT_MAX))), FLT_MAX);
}

// A JSON number with no fraction, such as 7.0, is accepted, but the string "7.0" is not. The range
// is exactly that of int32_t.
TEST(ValueText, ReadingInts) {
    struct Case {
        const char* json;
        bool ok;
        int32_t value;
    } cases[] = {
        {R"("829")", true, 829},
        {R"(829)", true, 829},
        {R"("-1")", true, -1},
        {R"(-1)", true, -1},
        {R"(" 7 ")", true, 7},
        {R"(7.0)", true, 7},
        {R"("2147483647")", true, 2147483647},
        {R"("-2147483648")", true, -2147483647 - 1},
        {R"(7.5)", false, 0},
        {R"("7.0")", false, 0},
        {R"("2147483648")", false, 0},
        {R"(2147483648)", false, 0},
        {R"(-2147483649)", false, 0},
        {R"(1e20)", false, 0},
        {R"("")", false, 0},
        {R"("12abc")", false, 0},
        {R"(true)", false, 0},
        {R"(null)", false, 0},
    };
    for (const Case& c : cases) {
        if (c.ok)
            EXPECT_EQ(sv::readInt(j(c.json)), c.value) << c.json;
        else
            EXPECT_THROW(sv::readInt(j(c.json)), sv::TValueError) << c.json;
    }
}

// Any integer text other than zero is true, even beyond int range. "true" and "false" match in any
// case, while fractions, empty text, null and arrays are errors.
TEST(ValueText, ReadingBools) {
    struct Case {
        const char* json;
        int expected; // 1 true, 0 false, -1 error
    } cases[] = {
        {R"("-1")", 1},   {R"("0")", 0},    {R"("1")", 1},
        {R"("2")", 1},    {R"("-7")", 1},   {R"("00")", 0},
        {R"("true")", 1}, {R"("TRUE")", 1}, {R"("False")", 0},
        {R"(true)", 1},   {R"(false)", 0},  {R"(0)", 0},
        {R"(-1)", 1},     {R"(" -1 ")", 1}, {R"("99999999999999999999")", 1},
        {R"("yes")", -1}, {R"("")", -1},    {R"("-")", -1},
        {R"("1.0")", -1}, {R"(null)", -1},  {R"(0.5)", -1},
        {R"([])", -1},
    };
    for (const Case& c : cases) {
        if (c.expected < 0)
            EXPECT_THROW(sv::readBool(j(c.json)), sv::TValueError) << c.json;
        else
            EXPECT_EQ(sv::readBool(j(c.json)), c.expected == 1) << c.json;
    }
}

// A value with a name is written by that name, otherwise as "#AARRGGBB" in uppercase hex. Each
// written text must read back to the same value.
TEST(ValueText, ColoursAreWrittenByTheirFirstName) {
    struct Case {
        TAlphaColor color;
        const char* text;
    } cases[] = {
        {0xFF00FFFF, "Aqua"},
        {0xFFFFFFFF, "White"},
        {0xFF000000, "Black"},
        {0x00000000, "Null"},
        {0xFFFF00FF, "Fuchsia"},
        {0xFF808080, "Gray"},
        {0xFFA9A9A9, "Darkgray"},
        {0xFF2F4F4F, "Darkslategray"},
        {0xFF696969, "Dimgray"},
        {0xFFD3D3D3, "Lightgray"},
        {0xFF778899, "Lightslategray"},
        {0xFF708090, "Slategray"},
        {0xFFFAFAD2, "Lightgoldenrodyellow"},
        {0xFFF0F8FF, "Aliceblue"},
        {0xFFD2691E, "Chocolate"},
        {0xFF77BB77, "#FF77BB77"},
        {0x80FFFFFF, "#80FFFFFF"},
        {0x0000FFFF, "#0000FFFF"},
        {0xFF000077, "#FF000077"},
        {0x00000001, "#00000001"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sv::colorText(c.color), c.text) << std::hex << c.color;
        EXPECT_EQ(sv::readColor(json(c.text)), c.color) << c.text;
    }
}

// 148 entries, of which 147 are opaque, plus the fully transparent "Null". Names have only their
// first letter in uppercase, and every name is looked up here in uppercase to check
// case-insensitive matching.
TEST(ValueText, ColourTableHoldsTheSvgKeywordsPlusNull) {
    auto table = sv::namedColors();
    ASSERT_EQ(table.size(), 148u);
    std::map<TAlphaColor, std::vector<std::string>> byValue;
    int opaque = 0;
    for (const sv::TColorName& c : table) {
        std::string name = c.Name;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
        for (size_t i = 1; i < name.size(); ++i)
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(name[i]))) << name;
        opaque += (c.Value >> 24) == 0xFF;
        byValue[c.Value].push_back(name);
        // Every name reads in any case.
        std::string upper = name;
        for (char& ch : upper)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(sv::colorByName(upper), c.Value) << upper;
    }
    EXPECT_EQ(opaque, 147);
    // Fails if a shared value is written by any name but the alphabetically first.
    for (const auto& [value, names] : byValue)
        EXPECT_EQ(sv::colorText(value), *std::min_element(names.begin(), names.end()));
    // 148 names over 139 values means 9 values carry two names, and each such value is written by
    // the alphabetically first.
    EXPECT_EQ(byValue.size(), 139u); // 9 values carry two names
}

// Accepted forms are names in any case, including second names such as "Grey", and hex with "#",
// "$", "x" or "0x" prefixes. Short hex is zero-extended, so "#FFF" gives 0x00000FFF. Decimal text
// or numbers may be unsigned or signed 32-bit, so "-1" is 0xFFFFFFFF. More than 8 hex digits,
// values outside 32 bits and fractions are refused.
TEST(ValueText, ReadingColours) {
    struct Case {
        const char* json;
        bool ok;
        TAlphaColor value;
    } cases[] = {
        {R"("aqua")", true, 0xFF00FFFF},
        {R"("CYAN")", true, 0xFF00FFFF},
        {R"("Grey")", true, 0xFF808080},
        {R"("null")", true, 0x00000000},
        {R"("#ff77bb77")", true, 0xFF77BB77},
        {R"("$FF77BB77")", true, 0xFF77BB77},
        {R"("xFF77BB77")", true, 0xFF77BB77},
        {R"("0xFF77BB77")", true, 0xFF77BB77},
        {R"("#FFF")", true, 0x00000FFF},
        {R"("-1")", true, 0xFFFFFFFF}, // the signed form of opaque white
        {R"("4294967295")", true, 0xFFFFFFFF},
        {R"("16711680")", true, 0x00FF0000},
        {R"(4278190080)", true, 0xFF000000},
        {R"(-16777216)", true, 0xFF000000},
        {R"("Blurple")", false, 0},
        {R"("#")", false, 0},
        {R"("#123456789")", false, 0},
        {R"("#GG")", false, 0},
        {R"("")", false, 0},
        {R"("4294967296")", false, 0},
        {R"("-2147483649")", false, 0},
        {R"(1.5)", false, 0},
        {R"(null)", false, 0},
    };
    for (const Case& c : cases) {
        if (c.ok)
            EXPECT_EQ(sv::readColor(j(c.json)), c.value) << c.json;
        else
            EXPECT_THROW(sv::readColor(j(c.json)), sv::TValueError) << c.json;
    }
}

// Names are indexed by the enum's values 0 to 5.
TEST(ValueText, DashNames) {
    const char* names[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Custom"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(sv::dashText(TDashStyle(i)), names[i]);
        EXPECT_EQ(sv::readDash(json(names[i])), TDashStyle(i));
    }
    EXPECT_EQ(sv::readDash(json("dashdotdot")), TDashStyle::DashDotDot);
    EXPECT_EQ(sv::readDash(json("DOT")), TDashStyle::Dot);
    // An unknown name keeps the shape readable and visible.
    EXPECT_EQ(sv::readDash(json("Dotted")), TDashStyle::Solid);
    EXPECT_EQ(sv::readDash(json("")), TDashStyle::Solid);
    EXPECT_THROW(sv::readDash(json(2)), sv::TValueError);
}

// Points are written as two-element arrays using realText digits. On reading, both elements must
// be numbers or numeric strings within float range.
TEST(ValueText, Points) {
    EXPECT_EQ(pointText(TPointF(35.781890869140625f, 5.6970062255859375f)),
              "[35.781890869140625,5.6970062255859375]");
    EXPECT_EQ(pointText(TPointF()), "[0.0,0.0]");
    EXPECT_EQ(pointText(TPointF(-1, 1e-7f)), "[-1.0,1.0000000116860974E-7]");

    struct Case {
        const char* json;
        bool ok;
        TPointF value;
    } cases[] = {
        {R"([1,2])", true, {1, 2}},
        {R"([1.5,-2.25])", true, {1.5f, -2.25f}},
        {R"(["1.5","2"])", true, {1.5f, 2}},
        {R"([1])", false, {}},
        {R"([])", false, {}},
        {R"([1,2,3])", false, {}},
        {R"("1,2")", false, {}},
        {R"([1,"a"])", false, {}},
        {R"([1e39,0])", false, {}},
        {R"([null,0])", false, {}},
        {R"({"x":1,"y":2})", false, {}},
    };
    for (const Case& c : cases) {
        if (c.ok)
            EXPECT_EQ(sv::readPoint(j(c.json)), c.value) << c.json;
        else
            EXPECT_THROW(sv::readPoint(j(c.json)), sv::TValueError) << c.json;
    }
}

// Each of NaN, +infinity and -infinity must throw from both writeReal and writePoint.
TEST(ValueText, NonFiniteValuesAreNeverWritten) {
    // Fails if "NAN" reaches a file: such a file could not be opened again.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        sv::TJsonWriter w;
        EXPECT_THROW(sv::writeReal(w, bad), sv::TValueError);
        EXPECT_THROW(sv::writePoint(w, TPointF(0, float(bad))), sv::TValueError);
    }
}

// Braces are optional and lowercase is accepted, while an empty string gives an empty GUID.
// Writing produces the braced uppercase form as a quoted JSON string.
TEST(ValueText, Guids) {
    const char* text = "{4C6226AA-8A06-47D8-B4AB-3AEDFB5857A6}";
    TGuid g = sv::readGuid(json(text));
    EXPECT_EQ(g.toString(), text);
    EXPECT_EQ(sv::readGuid(json("4c6226aa-8a06-47d8-b4ab-3aedfb5857a6")), g);
    EXPECT_TRUE(sv::readGuid(json("")).isEmpty());
    sv::TJsonWriter w;
    sv::writeGuid(w, g);
    EXPECT_EQ(w.text(), std::string("\"") + text + "\"");
    for (const char* bad : {R"("nonsense")", R"("{4C6226AA-8A06-47D8-B4AB}")", R"(7)"})
        EXPECT_THROW(sv::readGuid(j(bad)), sv::TValueError) << bad;
}

// requiredKey reports a bad value with the reader's message prefixed by the key, and a missing key
// with "is missing".
TEST(ValueText, KeyErrorsNameTheKeyAndStayShort) {
    json obj = j(R"({"sp":[1],"memo":"x"})");
    obj["path"] = std::string(1 << 20, 'Q');
    try {
        sv::requiredKey(obj, "sp", sv::readPoint);
        FAIL();
    } catch (const sv::TKeyError& e) {
        EXPECT_EQ(e.key(), "sp");
        EXPECT_STREQ(e.what(),
                     "key \"sp\": expected an array of two numbers, found an array of 1 element");
    }
    try {
        sv::requiredKey(obj, "ep", sv::readPoint);
        FAIL();
    } catch (const sv::TKeyError& e) {
        EXPECT_STREQ(e.what(), "key \"ep\" is missing");
    }
    // The value is a 1 MiB string, and the error text must stay under 120 characters whatever the
    // size of the value quoted in it.
    try {
        sv::requiredKey(obj, "path", sv::readReal);
        FAIL();
    } catch (const sv::TKeyError& e) {
        // A megabyte of damaged text must not end up in a message box.
        EXPECT_LT(std::string(e.what()).size(), 120u) << e.what();
    }
    // A missing optional key gives the default without calling the reader.
    EXPECT_EQ(sv::optionalKey(obj, "opc", sv::readSingle, 0.5f), 0.5f);
}

/*
 * Checks two small helpers: turning a double into general-style text with an upper-case exponent
 * and upper-case INF and NAN, and a GUID type's braced upper-case text form, its parsing and the
 * uniqueness of fresh values.
 */
#include "infra/Guid.h"
#include "infra/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

TEST(NumberText, GeneralFormat) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {35.7818908691406, "35.7818908691406"},
        {double(35.78189f), "35.7818908691406"},
        {double(-19.722f), "-19.7220001220703"},
        {1.5, "1.5"},
        {100, "100"},
        {0.0001, "0.0001"},
        {1e-7, "1E-7"},
        {1.5e20, "1.5E20"},
        // The exponent rewritten in place: sign kept only when negative, zeros dropped.
        {-2.5e-10, "-2.5E-10"},
        {-1.5e-300, "-1.5E-300"},
        {1e100, "1E100"},
        {-std::numeric_limits<double>::max(), "-1.79769313486232E308"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {123456789012345.0, "123456789012345"},
        {std::nan(""), "NAN"},
    };
    // Each case uses the default precision, and the cases show 15 significant digits: float
    // 35.78189 widened to double is 35.781890869140625, which prints as 35.7818908691406.
    for (const Case& c : cases)
        EXPECT_EQ(sv::formatGeneral(c.value), c.text) << c.value;
    // Asking for 17 digits shows the widening error that the default hides: 3.38f as a double is
    // 3.380000114440918.
    EXPECT_EQ(sv::formatGeneral(double(3.38f), 17), "3.380000114440918");
}

TEST(Guid, RegistryFormRoundTrip) {
    TGuid g = TGuid::newGuid();
    std::string s = g.toString();
    // The 38 characters are 32 hex digits, four hyphens and two braces; index 9 is the hyphen
    // after '{' and eight digits.
    ASSERT_EQ(s.size(), 38u);
    EXPECT_EQ(s.front(), '{');
    EXPECT_EQ(s[9], '-');
    for (char c : s)
        EXPECT_FALSE(c >= 'a' && c <= 'f') << s;
    EXPECT_EQ(TGuid::fromString(s), g);
    // Parsing also takes the form without braces and with lower-case digits; printing the result
    // gives the braced upper-case form.
    EXPECT_EQ(TGuid::fromString("0f8fad5b-d9cb-469f-a165-70867728950e")->toString(),
              "{0F8FAD5B-D9CB-469F-A165-70867728950E}");
    for (const char* bad :
         {"", "{0F8FAD5B-D9CB-469F-A165-70867728950E", "{0F8FAD5B+D9CB-469F-A165-70867728950E}",
          "{0F8FAD5B-D9CB-469F-A165-70867728950G}"})
        EXPECT_FALSE(TGuid::fromString(bad).has_value()) << bad;
    EXPECT_TRUE(TGuid().isEmpty());
    std::set<std::string> seen;
    // A thousand fresh values are compared by their text, so any repeat leaves the set below 1000.
    for (int i = 0; i < 1000; ++i)
        seen.insert(TGuid::newGuid().toString());
    EXPECT_EQ(seen.size(), 1000u);
}

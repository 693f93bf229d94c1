/*
 * Checks how lengths held in millimetres are converted and shown. It covers the default format
 * settings per unit mode and text in mm, decimal inch, fractional inch, or both fraction and
 * decimal. It also covers the tables that map round mm values to round inch values and back, the
 * rounding conversions, and a number box model. The box model switches its unit, converts its
 * limits and increments, reads typed text while focused, and evaluates typed expressions into its
 * value. The box helpers take the target unit from the format settings passed in.
 */
#include "infra/LengthUnits.h"
#include "infra/NumberBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Starts from the inch defaults, so the settings built here differ only in their inch display
// mode.
TLengthFormatSettings inchSettings(TInchDisplayMode mode) {
    TLengthFormatSettings s = defaultLengthFormat(TUnitMode::umIN);
    s.InchDisplayMode = mode;
    return s;
}

} // namespace

TEST(LengthUnits, DefaultSettingsPerMode) {
    TLengthFormatSettings mm = defaultLengthFormat(TUnitMode::umMM);
    TLengthFormatSettings in = defaultLengthFormat(TUnitMode::umIN);
    // The inch fields are filled even in millimetre mode: hybrid display, six decimals and a
    // denominator of 64.
    EXPECT_EQ(mm.InchDisplayMode, TInchDisplayMode::idmHybrid);
    EXPECT_EQ(mm.InchDecimalDigits, 6);
    EXPECT_EQ(mm.InchFractionDenom, 64);
    EXPECT_EQ(mm.MmDecimalDigits, 2);
    EXPECT_EQ(mm.LargeTickInterval, 10);
    EXPECT_EQ(mm.SmallTickInterval, 5);
    EXPECT_EQ(in.LargeTickInterval, 8);
    EXPECT_EQ(in.SmallTickInterval, 4);
    // Both directions use 25.4 mm per inch exactly.
    EXPECT_DOUBLE_EQ(mmToInch(25.4), 1.0);
    EXPECT_DOUBLE_EQ(inchToMm(2.0), 50.8);
}

TEST(LengthUnits, Gcd) {
    EXPECT_EQ(gcd2(12, 18), 6);
    // A negative argument still gives a positive divisor; gcd of n and 0 is n, and of 0 and 0 is
    // 0.
    EXPECT_EQ(gcd2(-12, 18), 6);
    EXPECT_EQ(gcd2(7, 0), 7);
    EXPECT_EQ(gcd2(0, 0), 0);
    // 24 and 64 share 8, so 24/64 reduces to 3/8.
    EXPECT_EQ(gcd2(24, 64), 8);
}

TEST(LengthUnits, FormatLength) {
    TLengthFormatSettings mm = defaultLengthFormat(TUnitMode::umMM);
    TLengthFormatSettings mm0 = mm;
    mm0.MmDecimalDigits = 0;
    TLengthFormatSettings dec = inchSettings(TInchDisplayMode::idmDecimal);
    TLengthFormatSettings frac = inchSettings(TInchDisplayMode::idmFraction);
    TLengthFormatSettings hyb = inchSettings(TInchDisplayMode::idmHybrid);
    TLengthFormatSettings frac0 = frac;
    frac0.InchFractionDenom = 0; // falls back to 64
    TLengthFormatSettings frac8 = frac;
    frac8.InchFractionDenom = 8;
    struct Case {
        const TLengthFormatSettings* s;
        bool unit;
        bool fractionOnly;
        double mm;
        const char* text;
    } cases[] = {
        {&mm, true, false, 10, "10.00 mm"},
        {&mm, false, false, 12.345, "12.35"},
        {&mm, true, false, -0.001, "0.00 mm"},
        {&mm0, true, false, 10.4, "10 mm"},
        {&dec, true, false, 25.4, "1.000000 in"},
        {&dec, false, false, 10, "0.393701"},
        {&dec, true, false, 0.001, "0.000000 in"}, // below 0.0001 in counts as zero
        {&frac, true, false, 25.4, "1 in"},
        {&frac, true, false, 34.925, "1 3/8 in"},
        {&frac, true, false, -12.7, "-1/2 in"},
        {&frac, true, false, 76.2, "3 in"},
        {&frac, false, false, 6.35, "1/4"},
        {&frac, true, false, -31.75, "-1 1/4 in"},
        {&frac, true, false, 0, "0 in"},
        {&frac, true, false, -0.1, "0 in"}, // rounds to zero: no sign
        {&frac0, true, false, 34.925, "1 3/8 in"},
        {&frac8, true, false, 10, "3/8 in"},
        {&hyb, true, false, 25.4, "1 in (1.000000)"},
        {&hyb, true, false, 12.7, "1/2 in (0.500000)"},
        {&hyb, true, true, 12.7, "1/2 in"},
        {&hyb, false, false, 12.7, "1/2 (0.500000)"},
        {&hyb, true, false, 10, "0.393701 in"},
        {&hyb, true, false, 0, "0 in (0.000000)"},
    };
    // Worked fraction: 34.925 mm is 1.375 in, which is 1 and 24/64, shown as 1 3/8. With
    // denominator 8, 10 mm is 0.3937 in, about 3.15 eighths, so it rounds to 3/8. In hybrid mode
    // 12.7 mm lands exactly on 1/2 and gets the bracketed decimal. 10 mm is 25.2 sixty-fourths, so
    // it shows as decimal only. A value that rounds to zero, such as -0.1 mm or -0.001 mm, drops
    // its minus sign.
    for (const Case& c : cases)
        EXPECT_EQ(formatLength(*c.s, c.unit, c.fractionOnly, c.mm), c.text) << c.mm;

    TLengthFormatSettings odd = mm;
    odd.UnitMode = static_cast<TUnitMode>(7);
    // An unknown unit mode falls back to millimetre text with the settings' two decimals, giving
    // 3.14 mm.
    EXPECT_EQ(formatLength(odd, true, false, 3.14159), "3.14 mm");
    TLengthFormatSettings oddInch = dec;
    oddInch.InchDisplayMode = static_cast<TInchDisplayMode>(9);
    // An inch mode with an unknown display mode also falls back to millimetre text.
    EXPECT_EQ(formatLength(oddInch, true, false, 3.14159), "3.14 mm");
}

TEST(LengthUnits, NiceValueTablesSendEachOtherBack) {
    struct Case {
        double mm;
        double inch;
    } cases[] = {
        {0.1, 1.0 / 64}, {0.5, 1.0 / 32}, {1, 1.0 / 16},         {3, 1.0 / 8}, {4, 5.0 / 32},
        {5, 3.0 / 16},   {7.5, 0.25},     {10, 0.375},           {15, 0.5},    {25, 1},
        {50, 2},         {100, 4},        {10000, 10000 / 25.4},
    };
    // Each mm value maps to a listed inch value rather than the exact quotient. For example, 10 mm
    // gives 3/8 in although 10/25.4 is about 0.3937. The inch table sends each such value back to
    // the mm value it came from. A value off the table, such as 10000 mm, converts by 25.4
    // exactly.
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(mmToNiceInch(c.mm), c.inch) << c.mm;
        EXPECT_NEAR(inchToNiceMm(mmToNiceInch(c.mm)), c.mm, 1e-9) << c.mm;
    }
    // 0.01 mm is off the table and converts exactly; 0.01 in likewise gives 0.254 mm.
    EXPECT_DOUBLE_EQ(mmToNiceInch(0.01), 0.01 / 25.4);
    EXPECT_DOUBLE_EQ(inchToNiceMm(0.01), 0.254);
}

TEST(LengthUnits, ValueConversionRounding) {
    struct Case {
        double from;
        double to;
        bool toInch;
    } cases[] = {
        {10, 13.0 / 32, true},     {4, 10.0 / 64, true},
        {25.4, 1, true},           {100, 4, true},
        {30, 19.0 / 16, true},     {0.40625, 10, false},
        {0.15625, 4.0, false},     {1, 25, false},
        {10, 250, false},          {100, 2500, false},
        {1000, 25400, false},      {0.001, 0.025, false},
        {0.00001, 0.00025, false}, {0.5, 13, false},
    };
    // These values round to fractions rather than use the tables. 10 mm is 0.3937 in, 12.6
    // thirty-seconds, which becomes 13/32. 30 mm is 1.181 in, 18.9 sixteenths, which becomes
    // 19/16. Going back, 0.40625 in is 10.32 mm and becomes 10, 0.5 in is 12.7 mm and becomes 13,
    // and 1 in gives 25 rather than 25.4.
    for (const Case& c : cases)
        EXPECT_NEAR(c.toInch ? convertValueToInch(c.from) : convertValueToMm(c.from), c.to, 1e-9)
            << c.from;
    // Halves go to the even neighbour, which is why -2.5 gives -2 and not -3.
    EXPECT_DOUBLE_EQ(roundHalfEven(2.5), 2);
    EXPECT_DOUBLE_EQ(roundHalfEven(3.5), 4);
    EXPECT_DOUBLE_EQ(roundHalfEven(-2.5), -2);
}

TEST(NumberBox, ConvertBoxesRoundTrips) {
    TLengthFormatSettings in = defaultLengthFormat(TUnitMode::umIN);
    TLengthFormatSettings mm = defaultLengthFormat(TUnitMode::umMM);
    struct Case {
        double mm;
        double inch;
        double back;
    } cases[] = {{10, 0.40625, 10}, {4, 0.15625, 4.0}, {25.4, 1, 25}};
    for (const Case& c : cases) {
        // Value c.mm, limits 0.1 and 10000, and two decimals, as the checks below read them back.
        TNumberBoxModel box(c.mm, 0.1, 10000, 2);
        // To inch: the value goes through the rounding conversion (10 mm to 13/32, 0.40625), and
        // the box gets six decimals. The lower limit goes to the table's 1/64, and the upper limit
        // is divided by 25.4 exactly.
        convertBoxes({&box}, in);
        EXPECT_DOUBLE_EQ(box.value(), c.inch);
        EXPECT_EQ(box.decimalDigits(), 6);
        EXPECT_EQ(box.unitMode(), TUnitMode::umIN);
        EXPECT_DOUBLE_EQ(box.min(), 1.0 / 64);
        EXPECT_NEAR(box.max(), 393.700787, 1e-6);
        convertBoxes({&box}, in); // already inch: untouched
        EXPECT_DOUBLE_EQ(box.value(), c.inch);
        // 10 and 4 come back unchanged, but 25.4 comes back as 25 because 1 in converts to a round
        // 25 mm, so a round trip can move a value.
        convertBoxes({&box}, mm);
        EXPECT_DOUBLE_EQ(box.value(), c.back);
        EXPECT_EQ(box.decimalDigits(), 2);
        EXPECT_DOUBLE_EQ(box.min(), 0.1);
        EXPECT_NEAR(box.max(), 10000, 1e-9);
    }
    // Increments go through the round-value tables, so three round trips still give exactly 1 and
    // 5 mm with no drift. A null entry in the list does not stop the other boxes converting.
    TNumberBoxModel steps(10, 0.1, 10000);
    steps.setHorzIncrement(1);
    steps.setVertIncrement(5);
    for (int i = 0; i < 3; ++i) {
        convertBoxes({&steps, nullptr}, in);
        EXPECT_DOUBLE_EQ(steps.horzIncrement(), 1.0 / 16);
        EXPECT_DOUBLE_EQ(steps.vertIncrement(), 3.0 / 16);
        convertBoxes({&steps}, mm);
        EXPECT_DOUBLE_EQ(steps.horzIncrement(), 1);
        EXPECT_DOUBLE_EQ(steps.vertIncrement(), 5);
    }
}

TEST(NumberBox, BoxValueInMmAndBack) {
    TLengthFormatSettings in = defaultLengthFormat(TUnitMode::umIN);
    TLengthFormatSettings mm = defaultLengthFormat(TUnitMode::umMM);
    TNumberBoxModel box(0, 0, 1000, 2);
    // Unlike convertBoxes, setting from mm divides by 25.4 without rounding, so 10 mm stays
    // 0.3937007874 in to within 1e-12.
    for (double v : {0.0, 10.0, 12.7, 99.99, 254.0}) {
        setBoxValueFromMm(box, in, v);
        EXPECT_EQ(box.decimalDigits(), 6);
        EXPECT_NEAR(box.value(), v / 25.4, 1e-12);
        EXPECT_NEAR(boxValueInMm(box, TUnitMode::umIN), v, 1e-9);
        EXPECT_NEAR(boxValueInMm(box), v, 1e-9);
        setBoxValueFromMm(box, mm, v);
        EXPECT_EQ(box.decimalDigits(), 2);
        EXPECT_DOUBLE_EQ(boxValueInMm(box, TUnitMode::umMM), v);
    }
    // While focused the typed text counts; text that is no number gives the stored value.
    setBoxValueFromMm(box, mm, 10);
    box.focusIn();
    EXPECT_EQ(box.text(), "10");
    // While the box is focused the typed text is read in the unit asked for: 12.5 read as inches
    // is 317.5 mm.
    box.typeText("12.5");
    EXPECT_DOUBLE_EQ(boxValueInMm(box, TUnitMode::umMM), 12.5);
    EXPECT_DOUBLE_EQ(boxValueInMm(box, TUnitMode::umIN), 12.5 * 25.4);
    // 12/2 is not read as a number here, so the stored 10 is returned.
    box.typeText("12/2");
    EXPECT_DOUBLE_EQ(boxValueInMm(box, TUnitMode::umMM), 10);
    // Losing focus keeps the stored value, not the typed text.
    box.focusOut();
    EXPECT_DOUBLE_EQ(box.value(), 10);
}

TEST(NumberBox, TwoUnitHint) {
    TLengthFormatSettings in = defaultLengthFormat(TUnitMode::umIN);
    TLengthFormatSettings mm = defaultLengthFormat(TUnitMode::umMM);
    TNumberBoxModel box(0, 0, 1000, 2);
    setBoxValueFromMm(box, mm, 10);
    // A mm box shows two-decimal mm with the decimal inch in brackets. An inch box at 1/2 shows
    // the fraction followed by mm, without the hybrid decimal.
    EXPECT_EQ(twoUnitHint(box, mm), "10.00 mm (0.393701 in)");
    setBoxValueFromMm(box, in, 12.7);
    EXPECT_EQ(twoUnitHint(box, in), "1/2 in (12.70 mm)");
}

TEST(NumberBox, ExpressionsAndErrorsKeepTheOldValue) {
    struct Ok {
        const char* text;
        double value;
    } ok[] = {
        {"120/3+2", 42}, {"SQRT(16)+1", 5}, {"12 mm", 12}, {"-3+5", 2}, {"2^3", 8}, {"10/3", 3.33},
    };
    // Each result is rounded to the box's two decimals (10/3 stores 3.33); a trailing mm unit and
    // SQRT are accepted.
    for (const Ok& c : ok) {
        TNumberBoxModel box(7, 0, 1000, 2);
        TBoxEvalResult r = evaluateIntoBox(box, c.text);
        EXPECT_TRUE(r.ok) << c.text << ": " << r.error;
        EXPECT_DOUBLE_EQ(box.value(), c.value) << c.text;
    }
    // The failures are empty text, no number, division by zero, above the 1000 maximum, below the
    // 0 minimum, and broken syntax. Each leaves 7 and two decimals in place.
    const char* bad[] = {"", "abc", "1/0", "2000", "-5", "(", "1..2"};
    for (const char* text : bad) {
        TNumberBoxModel box(7, 0, 1000, 2);
        TBoxEvalResult r = evaluateIntoBox(box, text);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_FALSE(r.error.empty()) << text;
        EXPECT_DOUBLE_EQ(box.value(), 7) << text;
        EXPECT_EQ(box.decimalDigits(), 2);
    }
    // An inch box keeps its six decimals: 3/8 stays 0.375.
    TNumberBoxModel inchBox(1, 0, 100, 6);
    // With six decimals the quotient 0.375 is kept whole instead of being cut to 0.38.
    ASSERT_TRUE(evaluateIntoBox(inchBox, "3/8").ok);
    EXPECT_DOUBLE_EQ(inchBox.value(), 0.375);
}

TEST(NumberBox, ExpressionEditorSession) {
    TNumberBoxModel box(10, 0, 1000, 2);
    {
        TExpressionEditSession s(box);
        EXPECT_EQ(s.text(), "10");
        // Operator and digit keys are accepted; a letter and an opening parenthesis are refused.
        EXPECT_TRUE(s.typeChar('*'));
        EXPECT_TRUE(s.typeChar('3'));
        EXPECT_FALSE(s.typeChar('a'));
        EXPECT_FALSE(s.typeChar('('));
        EXPECT_EQ(s.text(), "10*3");
        // finish evaluates the text into the box and ends the session, after which keys are
        // refused.
        TBoxEvalResult r = s.finish();
        EXPECT_TRUE(r.ok);
        EXPECT_DOUBLE_EQ(box.value(), 30);
        EXPECT_TRUE(s.finished());
        EXPECT_FALSE(s.typeChar('1'));
    }
    {
        // Escape: the number stays even though the text was edited.
        TExpressionEditSession s(box);
        s.setText("999");
        // escape discards the edit and puts the box's own text back, so the following finish keeps
        // 30.
        s.escape();
        EXPECT_EQ(s.text(), "30");
        EXPECT_TRUE(s.finish().ok);
        EXPECT_DOUBLE_EQ(box.value(), 30);
    }
    {
        TExpressionEditSession s(box);
        s.setText("5/0");
        TBoxEvalResult r = s.finish();
        // A failing expression at finish reports the error and leaves the box value as it was.
        EXPECT_FALSE(r.ok);
        EXPECT_DOUBLE_EQ(box.value(), 30);
    }
}

/*
 * Turns millimetre lengths into millimetre or inch text and converts number-box values between the
 * units. formatLength chooses by the settings. It uses formatFixed for decimals and
 * formatInchFraction for fractions; the latter reduces fractions with gcd2 and rounds with
 * roundHalfEven. The nice-value tables map limits and steps from one unit to the other, and the
 * convertValueTo functions round a converted value to a precision that depends on its size. No
 * state is kept between calls.
 */
#include "infra/LengthUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

TLengthFormatSettings defaultLengthFormat(TUnitMode mode) {
    TLengthFormatSettings s;
    s.UnitMode = mode;
    s.InchDisplayMode = TInchDisplayMode::idmHybrid;
    s.InchDecimalDigits = 6;
    s.InchFractionDenom = 64;
    s.MmDecimalDigits = 2;
    s.LargeTickInterval = mode == TUnitMode::umIN ? 8 : 10;
    s.SmallTickInterval = mode == TUnitMode::umIN ? 4 : 5;
    return s;
}

int gcd2(int a, int b) {
    // Work in long long so that the absolute value of INT_MIN does not overflow.
    long long x = std::llabs(static_cast<long long>(a));
    long long y = std::llabs(static_cast<long long>(b));
    while (y != 0) {
        long long t = x % y;
        x = y;
        y = t;
    }
    // gcd2(INT_MIN, 0) is 2^31, one more than int holds, so the result is capped at INT_MAX.
    return static_cast<int>(std::min<long long>(x, 2147483647LL));
}

double roundHalfEven(double value) {
    if (!std::isfinite(value))
        return value;
    double r = std::round(value); // halves away from zero
    // Exact halves go to the even neighbour: 2.5 gives 2*round(1.25) = 2, 3.5 gives 4, and -2.5
    // gives -2.
    if (std::fabs(value - std::trunc(value)) == 0.5)
        r = 2.0 * std::round(value / 2.0);
    return r;
}

double roundToDecimals(double value, int decimals) {
    double f = std::pow(10.0, decimals);
    return roundHalfEven(value * f) / f;
}

std::string formatFixed(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 15);
    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    // A tiny negative value rounds to "-0.00": that sign means nothing to the user.
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

std::string formatInchFraction(double inches, int denom, bool withUnit) {
    if (denom <= 0)
        denom = 64;
    if (!std::isfinite(inches))
        return formatFixed(inches, 0);
    // Beyond this the whole-number part no longer fits the integer arithmetic below; such
    // lengths (kilometres) never come from a drawing, so plain decimals are good enough.
    if (std::fabs(inches) * denom > 1e15)
        return formatFixed(inches, 0) + (withUnit ? " in" : "");
    // With 1.375 in and denom 64, n = 88, whole 1, rest 24, gcd 8, giving "1 3/8"; -0.5 gives n
    // 32, whole 0 and "-1/2".
    long long n = static_cast<long long>(roundHalfEven(std::fabs(inches) * denom));
    long long whole = n / denom;
    long long rest = n % denom;
    std::string s;
    // A value that rounds to zero is plain "0", without a sign.
    if (inches < 0 && n != 0)
        s = "-";
    if (rest != 0) {
        long long g = gcd2(static_cast<int>(rest), denom);
        if (whole != 0)
            s += std::to_string(whole) + " ";
        s += std::to_string(rest / g) + "/" + std::to_string(denom / g);
    } else {
        s += std::to_string(whole);
    }
    if (withUnit)
        s += " in";
    return s;
}

std::string formatLength(const TLengthFormatSettings& settings, bool withUnit, bool fractionOnly,
                         double valueMm) {
    auto mmText = [&](int decimals) {
        return formatFixed(valueMm, decimals) + (withUnit ? " mm" : "");
    };
    if (settings.UnitMode == TUnitMode::umMM)
        return mmText(settings.MmDecimalDigits);
    // A mode outside the two enumerators falls back to two millimetre decimals.
    if (settings.UnitMode != TUnitMode::umIN)
        return mmText(2);

    double b = mmToInch(valueMm);
    // Lengths under 0.0001 in are shown as exactly zero.
    if (std::fabs(b) < 0.0001)
        b = 0;
    auto decimalText = [&](bool unit) {
        return formatFixed(b, settings.InchDecimalDigits) + (unit ? " in" : "");
    };
    switch (settings.InchDisplayMode) {
    case TInchDisplayMode::idmDecimal:
        return decimalText(withUnit);
    case TInchDisplayMode::idmFraction:
        return formatInchFraction(b, settings.InchFractionDenom, withUnit);
    case TInchDisplayMode::idmHybrid: {
        int d = settings.InchFractionDenom < 1 ? 64 : settings.InchFractionDenom;
        double scaled = b * d;
        // The value must lie within 0.0002 of a 1/d step. For example, 9.525 mm is 0.375 in, which
        // is 24/64, and with units it gives "3/8 in (0.375000)".
        if (std::isfinite(scaled) && std::fabs(scaled - std::round(scaled)) <= 0.0002) {
            std::string s = formatInchFraction(b, d, withUnit);
            if (!fractionOnly)
                s += " (" + decimalText(false) + ")";
            return s;
        }
        return decimalText(withUnit);
    }
    }
    return mmText(2);
}

double mmToNiceInch(double x) {
    // Values between the first and last thresholds snap to a fixed fraction per band, so 0.1 mm
    // gives 1/64 in and 25.4 mm gives 1 in; outside those thresholds the plain conversion is used.
    if (x < 0.05)
        return x / kMmPerInch;
    if (x < 0.11)
        return 1.0 / 64;
    if (x < 0.51)
        return 1.0 / 32;
    if (x < 1.1)
        return 1.0 / 16;
    if (x < 3.126)
        return 1.0 / 8;
    if (x < 4.1)
        return 5.0 / 32;
    if (x < 5.1)
        return 3.0 / 16;
    if (x < 7.6)
        return 1.0 / 4;
    if (x < 10.1)
        return 3.0 / 8;
    if (x < 15.1)
        return 1.0 / 2;
    if (x < 30.1)
        return 1;
    if (x < 60.1)
        return 2;
    if (x < 120.1)
        return 4;
    return x / kMmPerInch;
}

double inchToNiceMm(double x) {
    if (x < 1.0 / 64)
        return x * kMmPerInch;
    // Only exactly 1/64 reaches this line, and it maps back to the 0.1 mm that mmToNiceInch turns
    // into 1/64.
    if (x <= 1.0 / 64)
        return 0.1;
    if (x <= 1.0 / 32)
        return 0.5;
    if (x <= 1.0 / 16)
        return 1;
    if (x <= 1.0 / 8)
        return 3;
    if (x <= 11.0 / 64)
        return 4;
    if (x <= 3.0 / 16)
        return 5;
    if (x <= 1.0 / 4)
        return 7.5;
    if (x <= 3.0 / 8)
        return 10;
    if (x <= 1.0 / 2)
        return 15;
    if (x <= 1)
        return 25;
    if (x <= 2)
        return 50;
    if (x <= 4)
        return 100;
    return x * kMmPerInch;
}

double convertValueToInch(double v) {
    // Larger lengths get coarser fractions: 10 mm is 0.3937 in, which times 32 is 12.6, rounded to
    // 13, giving 13/32 = 0.40625 in.
    int denom = v < 5 ? 64 : v < 20 ? 32 : v < 50 ? 16 : v < 100 ? 8 : 4;
    return roundHalfEven(mmToInch(v) * denom) / denom;
}

double convertValueToMm(double v) {
    // 1.5 in is 38.1 mm and becomes 38; 12 in is 304.8 mm and becomes 300; from 10000 mm on,
    // values round to whole millimetres.
    double c = inchToMm(v);
    if (c < 0.0001)
        return roundToDecimals(c, 6);
    if (c < 0.001)
        return roundToDecimals(c, 5);
    if (c < 0.01)
        return roundToDecimals(c, 4);
    if (c < 0.1)
        return roundToDecimals(c, 3);
    if (c < 1)
        return roundToDecimals(c, 2);
    if (c < 10)
        return roundToDecimals(c, 1);
    if (c < 100)
        return roundHalfEven(c);
    if (c < 1000)
        return roundHalfEven(c / 10) * 10;
    if (c < 10000)
        return roundHalfEven(c / 100) * 100;
    return roundHalfEven(c);
}

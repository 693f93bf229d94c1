#pragma once

#include <string>

// Lengths are millimetres everywhere inside the program and in every file; inches exist
// only on screen. These are the display settings and the conversions the screen needs.

enum class TUnitMode : int { umMM = 0, umIN = 1 };
enum class TInchDisplayMode : int { idmDecimal = 0, idmFraction = 1, idmHybrid = 2 };

struct TLengthFormatSettings {
    TUnitMode UnitMode = TUnitMode::umMM;
    TInchDisplayMode InchDisplayMode = TInchDisplayMode::idmHybrid;
    int InchDecimalDigits = 6;
    int InchFractionDenom = 64;
    int MmDecimalDigits = 2;
    int LargeTickInterval = 10;
    int SmallTickInterval = 5;

    bool operator==(const TLengthFormatSettings&) const = default;
};

// The settings the options object uses for a unit mode: hybrid inches with 6 decimals and
// 1/64 fractions, 2 millimetre decimals, ruler ticks 10/5 (mm) or 8/4 (inch).
TLengthFormatSettings defaultLengthFormat(TUnitMode mode);

inline constexpr double kMmPerInch = 25.4;
inline double mmToInch(double mm) {
    return mm / kMmPerInch;
}
inline double inchToMm(double inch) {
    return inch * kMmPerInch;
}

// Greatest common divisor of the absolute values (Euclid); gcd2(0, 0) is 0.
int gcd2(int a, int b);

// `valueMm` as text in the unit of `settings`: millimetres with MmDecimalDigits decimals;
// inches as decimals, as a fraction ("1 3/8") or, in hybrid mode, as the fraction followed by
// the decimals in parentheses when the value is a whole multiple of 1/denominator and as
// decimals otherwise. `withUnit` appends " mm" or " in"; `fractionOnly` drops the decimals
// that hybrid mode puts after a fraction. "." is the decimal separator: the same text in
// every locale, like every number the program writes.
std::string formatLength(const TLengthFormatSettings& settings, bool withUnit, bool fractionOnly,
                         double valueMm);

// The fraction form of `inches` with denominator `denom` (64 when not positive): "-1/2",
// "3", "1 3/8", followed by " in" when `withUnit`.
std::string formatInchFraction(double inches, int denom, bool withUnit);

// Fixed-point text with `decimals` decimals (0..15), "." as separator, never "-0".
std::string formatFixed(double value, int decimals);

// Rounding to nearest with halves to even, as the unit conversion of number boxes wants it.
double roundHalfEven(double value);
double roundToDecimals(double value, int decimals);

// Limits and steps of a number box go through these "nice value" tables when the unit
// changes, so that 0.1 mm becomes 1/64 in and 1/64 in becomes 0.1 mm again: repeated
// switching never drifts.
double mmToNiceInch(double mm);
double inchToNiceMm(double inch);

// The value of a box converted for display in the other unit, rounded to the precision a
// user expects of a number of that size (fractions of an inch; 1 to 6 decimals or whole
// tens and hundreds of millimetres).
double convertValueToInch(double mm);
double convertValueToMm(double inch);

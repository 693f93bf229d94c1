#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sv {

// A real number in general format with at most `digits` significant digits, "." as the
// decimal separator in every locale, no trailing zeros, and an exponent only for very
// small or large magnitudes, written without "+" or leading zeros ("1E-7", "1.5E20").
// Negative zero is written as "0". NaN and infinities are written as "NAN", "INF", "-INF".
std::string formatGeneral(double value, int digits = 15);

// Room for any text of formatGeneral and formatRealText.
inline constexpr size_t kNumberTextCapacity = 64;
// formatGeneral written into `buf` (kNumberTextCapacity chars); returns its length. For
// writers of many numbers: no string is made per number.
size_t formatGeneralTo(char* buf, double value, int digits = 15);

} // namespace sv

namespace sv {

// The real-number text of every data file: up to 17 significant digits (enough to read
// back the same float or double), and ".0" appended when the text has neither "." nor
// "E", so 0 is "0.0", 4 is "4.0" and the float nearest 3.38 is "3.380000114440918".
std::string formatRealText(double value);
// formatRealText written into `buf` (kNumberTextCapacity chars); returns its length.
size_t formatRealTextTo(char* buf, double value);

// Reads a real number written with "." as decimal separator, in any of the forms the
// files use ("4.0", "1.79999995231628", "-1E-7", " 12 "). Rejects empty text, trailing
// garbage, NaN and infinities.
bool parseRealText(std::string_view text, double& value);

// `t` without leading and trailing blanks and tabs.
std::string_view trimBlanks(std::string_view t);

// The value of one hexadecimal digit, -1 for any other character.
int hexDigitValue(char c);

// Reads a decimal integer ("829", "-1", " 7"). Rejects fractions, garbage and values
// outside 32 bits.
bool parseIntText(std::string_view text, int32_t& value);

} // namespace sv

#pragma once

#include "infra/Guid.h"
#include "infra/JsonWriter.h"
#include "model/Geometry.h"
#include "model/SV_Path.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// The value encodings shared by the project, template and clipboard files.
//
// Writing is exact: every real, int and bool goes into the file as a JSON string ("0.0",
// "829", "-1"), points as an unquoted pair of numbers in the real format, colours by name
// or "#AARRGGBB". Reading is tolerant because older versions and hand-edited files vary:
// numbers may come as strings or as JSON numbers, booleans as "-1"/"0", any integer
// text, "true"/"false" or JSON literals, colours by name in any case or as hex/decimal
// text. What is tolerated stops at values that would corrupt a drawing: NaN, infinities,
// numbers a 32-bit float cannot hold, points without two coordinates.
namespace sv {

// Thrown by the JSON value readers below. The message says what was expected and what
// was found ("expected a real number, found \"abc\""); callers prefix the key and the
// shape so the user sees where the file is damaged.
class TValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value of an object that cannot be read, named by its key: what() reads
// `key "sp": expected an array of two numbers, found an array of 1 element` or
// `key "id" is missing`. Readers of lists prefix the element ("Shape 12: ...").
class TKeyError : public std::runtime_error {
public:
    static constexpr const char* kMissing = "is missing";
    // An empty key stands for the value as a whole (an element that is not an object).
    TKeyError(std::string key, const std::string& problem);
    const std::string& key() const { return FKey; }
    // The problem without the key in front.
    const std::string& problem() const { return FProblem; }

private:
    std::string FKey;
    std::string FProblem;
};

struct TColorName {
    const char* Name;
    TAlphaColor Value;
};

// The 147 colour keywords of SVG 1.1 with alpha FF plus "Null" for 0x00000000, spelled with
// an upper-case first letter and in alphabetical order.
std::span<const TColorName> namedColors();
// The name a colour is written with: the alphabetically first of the names sharing its
// value ("Aqua", never "Cyan"); nullptr when the colour has no name.
const char* colorName(TAlphaColor color);
// Case-insensitive lookup of a colour name.
std::optional<TAlphaColor> colorByName(std::string_view name);

// --- text of one value ---
inline constexpr const char* kTrueText = "-1";
inline constexpr const char* kFalseText = "0";

// Up to 17 significant digits, "." always, ".0" appended to whole numbers.
std::string realText(double value);
std::string intText(int64_t value);
std::string boolText(bool value);
// The colour's name when it has one, otherwise "#" and eight upper-case hex digits.
std::string colorText(TAlphaColor color);
std::string dashText(TDashStyle dash);

// "-1", "0", any other integer (non-zero is true) and "true"/"false" in any case.
std::optional<bool> parseBoolText(std::string_view text);
// A colour name in any case; "#", "$", "x" or "0x" followed by 1 to 8 hex digits; or a
// decimal number, where negative values are the 32-bit pattern (-1 is opaque white).
std::optional<TAlphaColor> parseColorText(std::string_view text);
// One of the six dash names, any case.
std::optional<TDashStyle> parseDashText(std::string_view text);

// --- writing a value into a JSON object (the key is already written) ---
// Reals and points throw TValueError for NaN and infinities: a file holding "NAN" could not
// be read back, so refusing to write it keeps the previous file intact.
void writeReal(TJsonWriter& w, double value);
void writeInt(TJsonWriter& w, int64_t value);
void writeBool(TJsonWriter& w, bool value);
void writeColor(TJsonWriter& w, TAlphaColor color);
void writeDash(TJsonWriter& w, TDashStyle dash);
void writeGuid(TJsonWriter& w, const TGuid& guid);
// [x,y] with both numbers unquoted in the real format.
void writePoint(TJsonWriter& w, TPointF p);

// --- reading a JSON value; each throws TValueError ---
// A JSON number or a numeric string; finite.
double readReal(const nlohmann::ordered_json& v);
// As readReal, and within the range of a 32-bit float (the fields it fills are floats).
float readSingle(const nlohmann::ordered_json& v);
// A JSON integer, a JSON number with no fraction or an integer string; within 32 bits.
int32_t readInt(const nlohmann::ordered_json& v);
// A JSON literal, a boolean string as parseBoolText, or a JSON integer.
bool readBool(const nlohmann::ordered_json& v);
// An array of exactly two numbers or numeric strings, each within float range. Longer
// arrays are refused too: no version wrote one, and dropping values silently could hide
// a damaged file.
TPointF readPoint(const nlohmann::ordered_json& v);
// A colour string as parseColorText, or a JSON integer (the 32-bit pattern).
TAlphaColor readColor(const nlohmann::ordered_json& v);
// A dash name. An unknown name reads as Solid: the stroke stays visible and the rest of
// the drawing loads, whereas refusing the file over a cosmetic value would lock the
// maker out of their work. Anything but a string is still an error.
TDashStyle readDash(const nlohmann::ordered_json& v);
// Registry form with or without braces, any case; "" is the empty GUID.
TGuid readGuid(const nlohmann::ordered_json& v);
std::string readString(const nlohmann::ordered_json& v);

// --- reading the members of an object ---
// The member, or nullptr when `obj` has no such key (or is no object).
const nlohmann::ordered_json* findKey(const nlohmann::ordered_json& obj, const char* key);

// The member `find(key)` gives (nullptr when missing), converted by `read` (one of the
// readers above). Throws TKeyError when it is missing or does not convert. `find` may
// look the member up in an object or take it from members gathered while parsing.
template <class Find, class Read>
auto requiredMember(const Find& find, const char* key, Read read)
    -> decltype(read(std::declval<const nlohmann::ordered_json&>())) {
    const nlohmann::ordered_json* v = find(key);
    if (!v)
        throw TKeyError(key, TKeyError::kMissing);
    try {
        return read(*v);
    } catch (const TValueError& e) {
        throw TKeyError(key, e.what());
    }
}

// As requiredMember, but a missing member gives `fallback`.
template <class Find, class Read, class T>
auto optionalMember(const Find& find, const char* key, Read read, T fallback)
    -> decltype(read(std::declval<const nlohmann::ordered_json&>())) {
    if (!find(key))
        return fallback;
    return requiredMember(find, key, read);
}

// The member of `obj` converted by `read`. Throws TKeyError when it is missing or does not
// convert.
template <class Read>
auto requiredKey(const nlohmann::ordered_json& obj, const char* key, Read read)
    -> decltype(read(obj)) {
    return requiredMember([&obj](const char* k) { return findKey(obj, k); }, key, read);
}

// As requiredKey, but a missing member gives `fallback`.
template <class Read, class T>
auto optionalKey(const nlohmann::ordered_json& obj, const char* key, Read read, T fallback)
    -> decltype(read(obj)) {
    return optionalMember([&obj](const char* k) { return findKey(obj, k); }, key, read, fallback);
}

// A short description of a JSON value for error messages ("\"abc\"", "an array of 3
// elements"); long strings are cut so a message never carries a whole picture.
std::string describeJsonValue(const nlohmann::ordered_json& v);

// The JSON text of one of our small data files, parsed with a bound on nesting: a
// hostile file many levels deep is refused instead of recursed into. Throws TValueError
// ("the text is not valid JSON: ..." or "the JSON is nested more than N levels deep").
nlohmann::ordered_json parseJsonText(std::string_view text, int maxDepth);

} // namespace sv

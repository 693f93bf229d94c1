#include "files/ValueText.h"

#include "infra/NumberText.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace sv {

namespace {

using json = nlohmann::ordered_json;

constexpr const char* kDashNames[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Custom"};

// Longest string quoted in an error message; a damaged "path" or "zipbmp" can be megabytes.
constexpr size_t kMaxQuotedInMessage = 40;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

[[noreturn]] void fail(const char* expected, const json& found) {
    throw TValueError(std::string("expected ") + expected + ", found " + describeJsonValue(found));
}

std::optional<uint32_t> parseHexDigits(std::string_view digits) {
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    uint32_t v = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    if (ec != std::errc() || ptr != digits.data() + digits.size())
        return std::nullopt;
    return v;
}

std::string keyErrorText(const std::string& key, const std::string& problem) {
    if (key.empty())
        return problem;
    if (problem == TKeyError::kMissing)
        return "key \"" + key + "\" " + problem;
    return "key \"" + key + "\": " + problem;
}

double finiteForWriting(double value) {
    if (!std::isfinite(value))
        throw TValueError("cannot store " + formatGeneral(value) + ", not a finite number");
    return value;
}

} // namespace

TKeyError::TKeyError(std::string key, const std::string& problem)
    : std::runtime_error(keyErrorText(key, problem)), FKey(std::move(key)), FProblem(problem) {}

const json* findKey(const json& obj, const char* key) {
    if (!obj.is_object())
        return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

std::string realText(double value) {
    return formatRealText(value);
}

std::string intText(int64_t value) {
    return std::to_string(value);
}

std::string boolText(bool value) {
    return value ? kTrueText : kFalseText;
}

std::string colorText(TAlphaColor color) {
    if (const char* name = colorName(color))
        return name;
    static const char* hex = "0123456789ABCDEF";
    std::string s = "#";
    for (int shift = 28; shift >= 0; shift -= 4)
        s += hex[(color >> shift) & 0xF];
    return s;
}

std::string dashText(TDashStyle dash) {
    size_t i = size_t(dash);
    return i < std::size(kDashNames) ? kDashNames[i] : kDashNames[0];
}

std::optional<bool> parseBoolText(std::string_view text) {
    std::string_view t = trimBlanks(text);
    if (equalsIgnoringCase(t, "true"))
        return true;
    if (equalsIgnoringCase(t, "false"))
        return false;
    // Integers of any size count: only zero or not matters.
    if (!t.empty() && (t.front() == '-' || t.front() == '+'))
        t.remove_prefix(1);
    if (t.empty())
        return std::nullopt;
    bool nonZero = false;
    for (char c : t) {
        if (c < '0' || c > '9')
            return std::nullopt;
        nonZero = nonZero || c != '0';
    }
    return nonZero;
}

std::optional<TAlphaColor> parseColorText(std::string_view text) {
    std::string_view t = trimBlanks(text);
    if (t.empty())
        return std::nullopt;
    if (auto named = colorByName(t))
        return named;
    if (t.front() == '#' || t.front() == '$' || t.front() == 'x' || t.front() == 'X')
        return parseHexDigits(t.substr(1));
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        return parseHexDigits(t.substr(2));
    // Decimal: a colour stored as a signed 32-bit number reads as its bit pattern.
    std::string_view d = t.front() == '+' ? t.substr(1) : t;
    int64_t v = 0;
    auto [ptr, ec] = std::from_chars(d.data(), d.data() + d.size(), v);
    if (d.empty() || ec != std::errc() || ptr != d.data() + d.size())
        return std::nullopt;
    if (v < int64_t(std::numeric_limits<int32_t>::min()) ||
        v > int64_t(std::numeric_limits<uint32_t>::max()))
        return std::nullopt;
    return TAlphaColor(uint32_t(v));
}

std::optional<TDashStyle> parseDashText(std::string_view text) {
    std::string_view t = trimBlanks(text);
    for (size_t i = 0; i < std::size(kDashNames); ++i)
        if (equalsIgnoringCase(t, kDashNames[i]))
            return TDashStyle(i);
    return std::nullopt;
}

void writeReal(TJsonWriter& w, double value) {
    char buf[kNumberTextCapacity];
    w.string({buf, formatRealTextTo(buf, finiteForWriting(value))});
}

void writeInt(TJsonWriter& w, int64_t value) {
    w.string(intText(value));
}

void writeBool(TJsonWriter& w, bool value) {
    w.string(boolText(value));
}

void writeColor(TJsonWriter& w, TAlphaColor color) {
    w.string(colorText(color));
}

void writeDash(TJsonWriter& w, TDashStyle dash) {
    w.string(dashText(dash));
}

void writeGuid(TJsonWriter& w, const TGuid& guid) {
    w.string(guid.toString());
}

void writePoint(TJsonWriter& w, TPointF p) {
    // Both checked before anything is written.
    char x[kNumberTextCapacity], y[kNumberTextCapacity];
    const size_t nx = formatRealTextTo(x, finiteForWriting(p.X));
    const size_t ny = formatRealTextTo(y, finiteForWriting(p.Y));
    w.beginArray();
    w.raw({x, nx});
    w.raw({y, ny});
    w.endArray();
}

double readReal(const json& v) {
    double d = 0;
    if (v.is_number()) {
        d = v.get<double>();
        // nlohmann keeps an overflowing literal such as 1e999 as infinity.
        if (!std::isfinite(d))
            fail("a finite real number", v);
        return d;
    }
    if (v.is_string()) {
        if (!parseRealText(v.get_ref<const std::string&>(), d))
            fail("a real number", v);
        return d;
    }
    fail("a real number", v);
}

float readSingle(const json& v) {
    double d = readReal(v);
    if (std::fabs(d) > double(FLT_MAX))
        fail("a real number within single precision", v);
    return float(d);
}

int32_t readInt(const json& v) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > uint64_t(hi))
            fail("a 32-bit integer", v);
        return int32_t(u);
    }
    if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i < lo || i > hi)
            fail("a 32-bit integer", v);
        return int32_t(i);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d) || d < double(lo) || d > double(hi))
            fail("a 32-bit integer", v);
        return int32_t(d);
    }
    if (v.is_string()) {
        int32_t i = 0;
        if (!parseIntText(v.get_ref<const std::string&>(), i))
            fail("a 32-bit integer", v);
        return i;
    }
    fail("an integer", v);
}

bool readBool(const json& v) {
    if (v.is_boolean())
        return v.get<bool>();
    if (v.is_number_integer() || v.is_number_unsigned())
        return v.get<int64_t>() != 0;
    if (v.is_string())
        if (auto b = parseBoolText(v.get_ref<const std::string&>()))
            return *b;
    fail("a boolean (\"-1\", \"0\", true or false)", v);
}

TPointF readPoint(const json& v) {
    if (!v.is_array() || v.size() != 2)
        fail("an array of two numbers", v);
    try {
        return TPointF(readSingle(v[0]), readSingle(v[1]));
    } catch (const TValueError& e) {
        throw TValueError(std::string("in a point: ") + e.what());
    }
}

TAlphaColor readColor(const json& v) {
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > std::numeric_limits<uint32_t>::max())
            fail("a colour", v);
        return TAlphaColor(u);
    }
    if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > int64_t(UINT32_MAX))
            fail("a colour", v);
        return TAlphaColor(uint32_t(i));
    }
    if (v.is_string())
        if (auto c = parseColorText(v.get_ref<const std::string&>()))
            return *c;
    fail("a colour name, \"#AARRGGBB\" or a number", v);
}

TDashStyle readDash(const json& v) {
    if (!v.is_string())
        fail("a dash style name", v);
    return parseDashText(v.get_ref<const std::string&>()).value_or(TDashStyle::Solid);
}

TGuid readGuid(const json& v) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (trimBlanks(s).empty())
            return TGuid::empty();
        if (auto g = TGuid::fromString(trimBlanks(s)))
            return *g;
    }
    fail("a GUID \"{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}\"", v);
}

std::string readString(const json& v) {
    if (!v.is_string())
        fail("a string", v);
    return v.get<std::string>();
}

std::string describeJsonValue(const json& v) {
    switch (v.type()) {
    case json::value_t::string: {
        const std::string& s = v.get_ref<const std::string&>();
        if (s.size() <= kMaxQuotedInMessage)
            return jsonQuote(s);
        std::string quoted = jsonQuote(s.substr(0, kMaxQuotedInMessage));
        return quoted.insert(quoted.size() - 1, "...");
    }
    case json::value_t::array:
        return "an array of " + std::to_string(v.size()) +
               (v.size() == 1 ? " element" : " elements");
    case json::value_t::object:
        return "an object";
    case json::value_t::null:
        return "null";
    case json::value_t::discarded:
        return "nothing";
    default:
        return v.dump();
    }
}

json parseJsonText(std::string_view text, int maxDepth) {
    struct TTooDeep {};
    auto limitDepth = [maxDepth](int depth, json::parse_event_t, json&) {
        if (depth > maxDepth)
            throw TTooDeep{};
        return true;
    };
    try {
        return json::parse(text.begin(), text.end(), limitDepth);
    } catch (const TTooDeep&) {
        throw TValueError("the JSON is nested more than " + std::to_string(maxDepth) +
                          " levels deep");
    } catch (const json::exception& e) {
        throw TValueError(std::string("the text is not valid JSON: ") + e.what());
    }
}

} // namespace sv

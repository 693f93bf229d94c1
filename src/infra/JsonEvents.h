#pragma once

#include "infra/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace sv {

// How deep and how long a JSON text may be before the quick reader leaves it to the
// careful one.
struct TJsonEventLimits {
    int MaxDepth = 64;
    size_t MaxValues = size_t(20) << 20; // counted as the careful check counts them: commas + 1
};

// A quick reader of JSON text for large data files. It calls the handler with the events
// and value forms of nlohmann's SAX interface (integers without a sign as unsigned,
// negative ones as signed, integers too large for either as doubles; containers of unknown
// size), so one handler serves both readers.
//
// It takes only what is plainly well-formed: on anything else (a syntax error, a number
// out of range, a byte-order mark, text beyond the limits, a handler that returns false)
// it stops and returns false, and the caller reads the text again with the careful reader,
// whose message then names the fault. A caller must therefore be able to start over after
// a false return.
template <class Handler> class TJsonEventReader {
public:
    TJsonEventReader(std::string_view text, Handler& handler, TJsonEventLimits limits = {})
        : FPos(text.data()), FEnd(text.data() + text.size()), FHandler(handler), FLimits(limits) {}

    bool read() {
        enum class TNext { Value, Key, AfterValue };
        TNext next = TNext::Value;
        for (;;) {
            switch (next) {
            case TNext::Value: {
                skipBlanks();
                if (FPos == FEnd)
                    return false;
                const char c = *FPos;
                if (c == '{' || c == '[') {
                    if (int(FStack.size()) >= FLimits.MaxDepth)
                        return false;
                    ++FPos;
                    const bool object = c == '{';
                    if (!(object ? FHandler.start_object(kUnknownSize)
                                 : FHandler.start_array(kUnknownSize)))
                        return false;
                    skipBlanks();
                    if (FPos != FEnd && *FPos == (object ? '}' : ']')) {
                        ++FPos;
                        if (!(object ? FHandler.end_object() : FHandler.end_array()))
                            return false;
                        next = TNext::AfterValue;
                    } else {
                        FStack.push_back(c);
                        next = object ? TNext::Key : TNext::Value;
                    }
                    continue;
                }
                if (!scalar())
                    return false;
                next = TNext::AfterValue;
                continue;
            }
            case TNext::Key:
                skipBlanks();
                if (FPos == FEnd || *FPos != '"' || !string(FText))
                    return false;
                skipBlanks();
                if (FPos == FEnd || *FPos != ':')
                    return false;
                ++FPos;
                if (!FHandler.key(FText))
                    return false;
                next = TNext::Value;
                continue;
            case TNext::AfterValue: {
                skipBlanks();
                if (FStack.empty())
                    return FPos == FEnd;
                if (FPos == FEnd)
                    return false;
                const char c = *FPos++;
                const char open = FStack.back();
                if (c == ',') {
                    if (++FValues > FLimits.MaxValues)
                        return false;
                    next = open == '{' ? TNext::Key : TNext::Value;
                    continue;
                }
                if (c != (open == '{' ? '}' : ']'))
                    return false;
                FStack.pop_back();
                if (!(open == '{' ? FHandler.end_object() : FHandler.end_array()))
                    return false;
                continue;
            }
            }
        }
    }

private:
    static constexpr size_t kUnknownSize = static_cast<size_t>(-1);

    void skipBlanks() {
        while (FPos != FEnd && (*FPos == ' ' || *FPos == '\n' || *FPos == '\r' || *FPos == '\t'))
            ++FPos;
    }

    bool literal(std::string_view word) {
        if (size_t(FEnd - FPos) < word.size() || std::string_view(FPos, word.size()) != word)
            return false;
        FPos += word.size();
        return true;
    }

    bool scalar() {
        switch (*FPos) {
        case '"':
            return string(FText) && FHandler.string(FText);
        case 't':
            return literal("true") && FHandler.boolean(true);
        case 'f':
            return literal("false") && FHandler.boolean(false);
        case 'n':
            return literal("null") && FHandler.null();
        default:
            return number();
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool number() {
        const char* start = FPos;
        const char* p = FPos;
        const bool negative = p != FEnd && *p == '-';
        if (negative)
            ++p;
        if (p == FEnd || !isDigit(*p))
            return false;
        if (*p == '0')
            ++p;
        else
            while (p != FEnd && isDigit(*p))
                ++p;
        bool integral = true;
        if (p != FEnd && *p == '.') {
            integral = false;
            ++p;
            if (p == FEnd || !isDigit(*p))
                return false;
            while (p != FEnd && isDigit(*p))
                ++p;
        }
        if (p != FEnd && (*p == 'e' || *p == 'E')) {
            integral = false;
            ++p;
            if (p != FEnd && (*p == '+' || *p == '-'))
                ++p;
            if (p == FEnd || !isDigit(*p))
                return false;
            while (p != FEnd && isDigit(*p))
                ++p;
        }
        FPos = p;
        if (integral) {
            if (negative) {
                int64_t v = 0;
                auto r = std::from_chars(start, p, v);
                if (r.ec == std::errc() && r.ptr == p)
                    return FHandler.number_integer(v);
            } else {
                uint64_t v = 0;
                auto r = std::from_chars(start, p, v);
                if (r.ec == std::errc() && r.ptr == p)
                    return FHandler.number_unsigned(v);
            }
            // Too large for a 64-bit integer: a double, as the careful reader makes it.
        }
        double v = 0;
        auto r = std::from_chars(start, p, v);
        // Out of range either way (an overflow the careful reader refuses, or an underflow
        // it takes as zero): left to it.
        if (r.ec != std::errc() || r.ptr != p || !std::isfinite(v))
            return false;
        FNumber.assign(start, p);
        return FHandler.number_float(v, FNumber);
    }

    // The string at FPos (its opening quote) into `out`. Control characters, malformed
    // UTF-8 and escapes the careful reader would refuse return false.
    bool string(std::string& out) {
        ++FPos;
        const char* run = FPos;
        out.clear();
        while (FPos != FEnd) {
            const auto c = static_cast<unsigned char>(*FPos);
            if (c == '"') {
                out.append(run, FPos);
                ++FPos;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c < 0x80 && c != '\\') {
                ++FPos;
                continue;
            }
            if (c >= 0x80) {
                if (!utf8Sequence())
                    return false;
                continue;
            }
            out.append(run, FPos);
            if (!escape(out))
                return false;
            run = FPos;
        }
        return false;
    }

    // One well-formed UTF-8 sequence of two to four bytes at FPos.
    bool utf8Sequence() {
        const auto* p = reinterpret_cast<const unsigned char*>(FPos);
        const auto* end = reinterpret_cast<const unsigned char*>(FEnd);
        const unsigned char c = *p;
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        FPos += length;
        return true;
    }

    int hex4() {
        if (FEnd - FPos < 4)
            return -1;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *FPos++;
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= c - '0';
            else if (c >= 'a' && c <= 'f')
                v |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v |= c - 'A' + 10;
            else
                return -1;
        }
        return v;
    }

    // The escape at FPos (its backslash), decoded into `out`.
    bool escape(std::string& out) {
        ++FPos;
        if (FPos == FEnd)
            return false;
        const char c = *FPos++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out += c;
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        const int unit = hex4();
        if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
            return false;
        if (unit < 0xD800 || unit > 0xDBFF) {
            appendUtf8(out, uint32_t(unit));
            return true;
        }
        // A high surrogate must be followed by its low half.
        if (FEnd - FPos < 2 || FPos[0] != '\\' || FPos[1] != 'u')
            return false;
        FPos += 2;
        const int lowHalf = hex4();
        if (lowHalf < 0xDC00 || lowHalf > 0xDFFF)
            return false;
        appendUtf8(out, 0x10000 + ((uint32_t(unit) - 0xD800) << 10) + (uint32_t(lowHalf) - 0xDC00));
        return true;
    }

    const char* FPos;
    const char* FEnd;
    Handler& FHandler;
    TJsonEventLimits FLimits;
    std::vector<char> FStack;
    size_t FValues = 1;
    std::string FText;
    std::string FNumber;
};

template <class Handler>
bool readJsonEvents(std::string_view text, Handler& handler, TJsonEventLimits limits = {}) {
    return TJsonEventReader<Handler>(text, handler, limits).read();
}

} // namespace sv

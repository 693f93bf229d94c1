#include "infra/JsonWriter.h"

namespace sv {

namespace {
void appendU16(std::string& out, uint32_t unit) {
    static const char* hex = "0123456789ABCDEF";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hex[(unit >> shift) & 0xF];
}

// Decodes one UTF-8 sequence at `i`; returns U+FFFD and advances one byte when invalid.
uint32_t decodeUtf8(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return uint8_t(s[k]); };
    uint8_t b0 = byte(i);
    // The lead byte's high bits give the length: 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4; a
    // continuation byte or any higher byte gives 0.
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + size_t(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int k = 1; k < len; ++k) {
        uint8_t b = byte(i + size_t(k));
        if ((b & 0xC0) != 0x80) {
            // Stepping one byte lets the next byte, which may start a valid sequence, be decoded
            // on its own.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (C0 80 decodes to 0, below the two-byte minimum 0x80), values past
    // U+10FFFF and surrogate code points.
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += size_t(len);
    return cp;
}
} // namespace

namespace {

bool isPlain(uint8_t c) {
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
}

// `s` quoted with the escapes of jsonQuote, appended to `out`.
void appendQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        // Runs of characters written as they are go in one piece.
        size_t run = i;
        while (run < s.size() && isPlain(uint8_t(s[run])))
            ++run;
        if (run > i) {
            out.append(s.data() + i, run - i);
            i = run;
            if (i == s.size())
                break;
        }
        uint8_t c = uint8_t(s[i]);
        if (c >= 0x80) {
            uint32_t cp = decodeUtf8(s, i);
            // For U+1F600 the subtraction leaves 0xF600, which gives the pair 0xD83D and 0xDE00.
            if (cp >= 0x10000) {
                cp -= 0x10000;
                appendU16(out, 0xD800 + (cp >> 10));
                appendU16(out, 0xDC00 + (cp & 0x3FF));
            } else {
                appendU16(out, cp);
            }
            continue;
        }
        ++i;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F)
                appendU16(out, c);
            else
                out += char(c);
        }
    }
    out += '"';
}

} // namespace

std::string jsonQuote(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    appendQuoted(out, s);
    return out;
}

// After a key, the value follows the colon directly. Otherwise every item after the first in the
// open container gets a comma, and at top level nothing is added.
void TJsonWriter::separate() {
    if (FAfterKey) {
        FAfterKey = false;
        return;
    }
    if (!FHasItem.empty()) {
        if (FHasItem.back())
            FText += ',';
        FHasItem.back() = true;
    }
}

TJsonWriter& TJsonWriter::beginObject() {
    separate();
    FText += '{';
    FHasItem.push_back(false);
    return *this;
}

TJsonWriter& TJsonWriter::endObject() {
    FText += '}';
    FHasItem.pop_back();
    return *this;
}

TJsonWriter& TJsonWriter::beginArray() {
    separate();
    FText += '[';
    FHasItem.push_back(false);
    return *this;
}

TJsonWriter& TJsonWriter::endArray() {
    FText += ']';
    FHasItem.pop_back();
    return *this;
}

TJsonWriter& TJsonWriter::key(std::string_view name) {
    separate();
    appendQuoted(FText, name);
    FText += ':';
    // The sequence beginObject, key a, integer 1, key b gives {"a":1,"b": because this flag
    // suppresses the comma before 1.
    FAfterKey = true;
    return *this;
}

TJsonWriter& TJsonWriter::string(std::string_view utf8) {
    separate();
    appendQuoted(FText, utf8);
    return *this;
}

TJsonWriter& TJsonWriter::raw(std::string_view text) {
    separate();
    FText += text;
    return *this;
}

TJsonWriter& TJsonWriter::integer(int64_t v) {
    return raw(std::to_string(v));
}

} // namespace sv

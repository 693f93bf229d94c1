/*
 * Makes random version-4 GUIDs from a per-thread 64-bit Mersenne Twister and converts them to and
 * from braced upper-case hex text. toString and fromString both walk the bytes in array order,
 * with dashes after bytes 4, 6, 8 and 10, so text written by one reads back to the same bytes
 * through the other.
 */
#include "infra/Guid.h"

#include "infra/NumberText.h"

#include <random>

namespace {
std::mt19937_64& guidEngine() {
    // One engine per thread, seeded once: shapes are created by the thousand and a
    // random_device read per GUID would be needlessly slow.
    thread_local std::mt19937_64 engine([] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }());
    return engine;
}

} // namespace

TGuid TGuid::newGuid() {
    TGuid g;
    auto& eng = guidEngine();
    uint64_t a = eng(), b = eng();
    for (int i = 0; i < 8; ++i) {
        // Byte i takes bits 8i to 8i+7, so the low byte of a lands in Bytes[0] and b fills bytes 8
        // to 15.
        g.Bytes[i] = uint8_t(a >> (8 * i));
        g.Bytes[8 + i] = uint8_t(b >> (8 * i));
    }
    // The low nibble is kept and the high one set to 4, so 0xA7 becomes 0x47.
    g.Bytes[6] = uint8_t((g.Bytes[6] & 0x0F) | 0x40); // version 4
    g.Bytes[8] = uint8_t((g.Bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return g;
}

bool TGuid::isEmpty() const {
    for (auto b : Bytes)
        if (b != 0)
            return false;
    return true;
}

std::string TGuid::toString() const {
    static const char* hex = "0123456789ABCDEF";
    std::string s = "{";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            s += '-';
        s += hex[Bytes[i] >> 4];
        s += hex[Bytes[i] & 0xF];
    }
    s += '}';
    return s;
}

std::optional<TGuid> TGuid::fromString(std::string_view text) {
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}')
            return std::nullopt;
        text = text.substr(1, 36);
    }
    if (text.size() != 36)
        return std::nullopt;
    TGuid g;
    int byte = 0;
    for (size_t i = 0; i < text.size();) {
        // In the 36-character form these offsets hold the dashes; every other step consumes two
        // hex digits, 32 in all, which fills exactly 16 bytes.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        int hi = sv::hexDigitValue(text[i]), lo = sv::hexDigitValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        g.Bytes[byte++] = uint8_t(hi * 16 + lo);
        i += 2;
    }
    return g;
}

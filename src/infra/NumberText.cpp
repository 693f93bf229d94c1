#include "infra/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sv {

size_t formatGeneralTo(char* buf, double value, int digits) {
    auto put = [buf](std::string_view t) {
        std::copy(t.begin(), t.end(), buf);
        return t.size();
    };
    if (std::isnan(value))
        return put("NAN");
    if (std::isinf(value))
        return put(value > 0 ? "INF" : "-INF");
    if (value == 0)
        return put("0");
    // to_chars is locale-independent and several times faster than printf, which matters
    // when a big drawing's outlines are written as text.
    char* end = buf + kNumberTextCapacity;
    auto res = std::to_chars(buf, end, value, std::chars_format::general, digits);
    char* e = std::find(buf, res.ptr, 'e');
    if (e == res.ptr)
        return size_t(res.ptr - buf);
    // "1.5e+20" -> "1.5E20", "1e-07" -> "1E-7".
    const char* digit = e + 1;
    const bool negative = *digit == '-';
    if (*digit == '-' || *digit == '+')
        ++digit;
    while (digit + 1 < res.ptr && *digit == '0')
        ++digit;
    char* out = e;
    *out++ = 'E';
    if (negative)
        *out++ = '-';
    // Moving left within the buffer, never past the digit being read.
    while (digit < res.ptr)
        *out++ = *digit++;
    return size_t(out - buf);
}

std::string formatGeneral(double value, int digits) {
    char buf[kNumberTextCapacity];
    return std::string(buf, formatGeneralTo(buf, value, digits));
}

size_t formatRealTextTo(char* buf, double value) {
    size_t n = formatGeneralTo(buf, value, 17);
    const std::string_view s(buf, n);
    if (std::isfinite(value) && s.find('.') == std::string_view::npos &&
        s.find('E') == std::string_view::npos) {
        buf[n++] = '.';
        buf[n++] = '0';
    }
    return n;
}

std::string formatRealText(double value) {
    char buf[kNumberTextCapacity];
    return std::string(buf, formatRealTextTo(buf, value));
}

std::string_view trimBlanks(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool parseRealText(std::string_view text, double& value) {
    text = trimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    double v = 0;
    auto [ptr, ec] =
        std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool parseIntText(std::string_view text, int32_t& value) {
    text = trimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    int32_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size())
        return false;
    value = v;
    return true;
}

} // namespace sv

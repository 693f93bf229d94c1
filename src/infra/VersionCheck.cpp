#include "infra/VersionCheck.h"

#include <charconv>

namespace sv {

namespace {

std::optional<int> wholeNumber(std::string_view t) {
    int v = 0;
    if (t.empty() || t.front() < '0' || t.front() > '9')
        return std::nullopt;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return v;
}

} // namespace

int versionNumber(std::string_view version) {
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        const size_t dot = version.find('.');
        if ((i < 2) == (dot == std::string_view::npos))
            return -1;
        const std::optional<int> n = wholeNumber(version.substr(0, dot));
        // Minor and release take two decimal places of the number each.
        if (!n || (i > 0 && *n > 99) || *n > 200000)
            return -1;
        parts[i] = *n;
        version = dot == std::string_view::npos ? std::string_view() : version.substr(dot + 1);
    }
    return parts[0] * 10000 + parts[1] * 100 + parts[2];
}

std::string TVersionParts::text() const {
    return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Release);
}

TVersionParts splitVersionNumber(int number) {
    TVersionParts p;
    p.Major = number / 10000;
    p.Minor = (number % 10000) / 100;
    p.Release = number - p.Major * 10000 - p.Minor * 100;
    return p;
}

std::optional<int> latestVersionIn(std::string_view text) {
    constexpr std::string_view kKey = "latest=";
    for (size_t at = text.find(kKey); at != std::string_view::npos; at = text.find(kKey, at + 1)) {
        size_t start = at + kKey.size(), end = start;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        if (end == start)
            continue;
        // Only the first match counts; a number too long for an int is a damaged file.
        return wholeNumber(text.substr(start, end - start));
    }
    return std::nullopt;
}

std::optional<TVersionParts> newerVersion(std::string_view versionsText,
                                          std::string_view runningVersion) {
    const int running = versionNumber(runningVersion);
    const std::optional<int> latest = latestVersionIn(versionsText);
    if (!latest || running <= 0 || *latest <= running)
        return std::nullopt;
    return splitVersionNumber(*latest);
}

} // namespace sv

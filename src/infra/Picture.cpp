#include "infra/Picture.h"

#include <atomic>
#include <limits>

namespace {

// Keys are never reused, so a cache keyed by them never shows an older picture.
uint64_t newPictureKey() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}

uint32_t bigEndian32(std::string_view s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
           uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

} // namespace

TEncodedPicture TEncodedPicture::make(std::string bytes, int width, int height) {
    TEncodedPicture p;
    p.Bytes = std::make_shared<const std::string>(std::move(bytes));
    p.Width = width;
    p.Height = height;
    p.Key = newPictureKey();
    return p;
}

std::optional<TEncodedPicture> TEncodedPicture::fromPng(std::string png) {
    std::optional<std::pair<int, int>> size = pngPixelSize(png);
    if (!size)
        return std::nullopt;
    return make(std::move(png), size->first, size->second);
}

std::optional<std::pair<int, int>> pngPixelSize(std::string_view png) {
    // Signature (8 bytes), then the IHDR chunk: length (4), "IHDR" (4), width, height.
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    constexpr size_t kHeaderEnd = 24;
    if (png.size() < kHeaderEnd || png.substr(0, 8) != kSignature || png.substr(12, 4) != "IHDR")
        return std::nullopt;
    const uint32_t w = bigEndian32(png, 16), h = bigEndian32(png, 20);
    constexpr uint32_t kMax = uint32_t(std::numeric_limits<int>::max());
    if (w == 0 || h == 0 || w > kMax || h > kMax)
        return std::nullopt;
    return std::make_pair(int(w), int(h));
}

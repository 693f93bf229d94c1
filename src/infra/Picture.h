#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A picture as the program passes it around below the window: its encoded bytes (PNG),
// shared so that copies of a tracing image or a leather cost nothing, its size in pixels,
// and a key that names these bytes for as long as the program runs. The window decodes a
// picture once and keeps the pixels under that key; nothing below the window ever looks
// at a pixel.
struct TEncodedPicture {
    std::shared_ptr<const std::string> Bytes;
    int Width = 0;
    int Height = 0;
    uint64_t Key = 0;

    bool isEmpty() const { return !Bytes || Bytes->empty() || Width <= 0 || Height <= 0; }

    // Bytes of a picture whose size is known; a new key.
    static TEncodedPicture make(std::string bytes, int width, int height);
    // PNG bytes, their size read from the header; nullopt when they are no PNG.
    static std::optional<TEncodedPicture> fromPng(std::string png);
};

// The pixel size a PNG header states; nullopt when the bytes do not start like a PNG.
std::optional<std::pair<int, int>> pngPixelSize(std::string_view png);

#pragma once

#include <cstdint>
#include <string>

// The start of a PNG whose header declares `w` x `h` pixels: all the code below the window
// reads of a picture. The bytes after the header are no real image data; nothing here
// decodes them.
inline std::string pngHeader(uint32_t w, uint32_t h) {
    auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF),
                           char(v & 0xFF)};
    };
    return std::string("\x89PNG\r\n\x1A\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x06\x00\x00\x00", 5) + be32(0) + "pixels";
}

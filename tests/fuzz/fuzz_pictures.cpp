// Pictures kept inside files: Base64 text of a zip archive (catalog textures, tracing
// images of older projects) and zip archives themselves.
#include "FuzzSupport.h"
#include "files/PictureArchive.h"
#include "files/ZipArchive.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzzText(data, size);
    try {
        sv::decodePictureText(bytes, size_t(1) << 24);
    } catch (const std::exception&) {
    }
    try {
        sv::readZipArchive(bytes, size_t(1) << 24, size_t(1) << 25);
    } catch (const std::exception&) {
    }
    return 0;
}

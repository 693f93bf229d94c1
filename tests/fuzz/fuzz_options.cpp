// The options file: an INI text the user may edit.
#include "FuzzSupport.h"
#include "files/OptionsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = writeFuzzFile("options.ini", fuzzText(data, size));
    TSV_Options options;
    TLinePalette palette;
    TOptionsWindowValues window;
    try {
        readOptionsFile(path, options, palette, &window);
    } catch (const std::bad_alloc&) {
    }
    return 0;
}

// The project file (.svk): read as opening a file reads it.
#include "FuzzSupport.h"
#include "document/LinePalette.h"
#include "files/ProjectFile.h"
#include "stitching/PrickingIron.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TLinePalette palette;
    TPrickingIronGroups irons;
    try {
        readProjectText(fuzzText(data, size), fuzzFolder().string(), palette.entries(), irons,
                        palette.currentLineValues());
    } catch (const std::exception&) {
        // a refused file is the expected outcome of most inputs
    }
    return 0;
}

// An SVG drawing imported into the drawing.
#include "FuzzSupport.h"
#include "output/SvgImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        TSvgImport drawing = TSvgImport::fromText(fuzzText(data, size));
        (void)drawing;
    } catch (const std::exception&) {
    }
    return 0;
}

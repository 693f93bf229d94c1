// Path data in SVG's path grammar (templates, catalog outlines, SVG import).
#include "FuzzSupport.h"
#include "model/PathData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        TPathData p = TPathData::fromText(fuzzText(data, size));
        // What a reader does next with an outline it accepted.
        (void)p.outlineBounds();
        (void)p.toText();
    } catch (const TPathTextError&) {
    }
    return 0;
}

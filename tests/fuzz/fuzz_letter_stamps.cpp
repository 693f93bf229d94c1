// The letter stamp sets file and its exports.
#include "FuzzSupport.h"
#include "files/ValueText.h"
#include "generators/LetterStamps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        TLetterStampFile f = parseLetterStampFile(fuzzText(data, size));
        // A file that was read checks a text and is written back.
        if (!f.Sets.empty())
            checkStampText(f.Sets.front(), "ABC\nabc", f.LetterHeight, f.Gap);
        (void)letterStampFileText(f);
    } catch (const std::exception&) {
    }
    return 0;
}

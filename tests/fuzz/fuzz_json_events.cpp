// The quick JSON reader of project files against nlohmann's: whatever the quick one takes,
// nlohmann's must take with the same events, or a project would open differently
// depending on which of them read it.
#include "FuzzSupport.h"
#include "JsonEventLog.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Small limits, so that the fuzzer reaches them too.
    const TJsonReadersCompared r = compareJsonReaders(fuzzText(data, size), {8, 64});
    if (!r.agree()) {
        std::fprintf(stderr, "quick:\n%s\ncareful (%s):\n%s\n", r.QuickEvents.c_str(),
                     r.CarefulTook ? "took it" : "refused", r.CarefulEvents.c_str());
        std::abort();
    }
    return 0;
}

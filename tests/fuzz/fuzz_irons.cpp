// The pricking irons file.
#include "FuzzSupport.h"
#include "files/PrickingIronsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input is read once under each bad-group policy; a std::exception counts as a refused
    // file, anything else reaches the fuzzer.
    for (auto policy : {sv::TBadIronGroupPolicy::RejectFile, sv::TBadIronGroupPolicy::SkipGroup}) {
        try {
            sv::parsePrickingIronsFileText(fuzzText(data, size), policy);
        } catch (const std::exception&) {
        }
    }
    return 0;
}

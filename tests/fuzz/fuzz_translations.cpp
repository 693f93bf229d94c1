// A translation file imported from View > Language.
#include "FuzzSupport.h"
#include "infra/TranslationImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TLangDict dict;
    parseTranslationTsv(fuzzText(data, size), dict);
    return 0;
}

// Arithmetic typed into a number box ("100*0.98").
#include "FuzzSupport.h"
#include "infra/ExpressionParser.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both parsers are built once and kept across inputs, so each input is parsed under both
    // separator settings.
    static const TExpressionParser dot('.', 2), comma(',', 3);
    const std::string text(fuzzText(data, size));
    for (const TExpressionParser* p : {&dot, &comma}) {
        try {
            // Only EExpressionError counts as refused text; any other exception reaches the
            // fuzzer.
            p->ParseExpressionToString(text);
        } catch (const EExpressionError&) {
        }
    }
    return 0;
}

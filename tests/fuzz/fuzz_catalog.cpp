// The leather catalog: a shop file and a .ctlg export (the first byte chooses).
#include "FuzzSupport.h"
#include "library/Catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string_view body = fuzzText(data + 1, size - 1);
    try {
        if (data[0] % 2)
            readShopsText(body);
        else
            readExportText(body);
    } catch (const std::exception&) {
    }
    return 0;
}

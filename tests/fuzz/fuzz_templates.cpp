// The template repository's files: a template file, the tree and the index. The first
// byte chooses which file the rest becomes; the repository is then loaded as at start-up.
#include "FuzzSupport.h"
#include "library/TemplateRepository.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const auto folder = fuzzFolder() / "repository";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string_view body = fuzzText(data + 1, size - 1);
    const char* names[] = {"{00000000-0000-0000-0000-000000000001}.svkr", "repository_tree.json",
                           "repository_index.txt"};
    writeFuzzFile("repository/" + std::string(names[data[0] % 3]), body);
    try {
        TTemplateRepository repo(folder.string());
        repo.load();
    } catch (const std::exception&) {
    }
    return 0;
}

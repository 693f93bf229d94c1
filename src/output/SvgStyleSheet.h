#pragma once

// The style sheets of an SVG file ("style" elements). Selectors are element names, classes
// and ids, and compounds of them ("text.big", "*#logo"), in lists separated by commas; a
// selector of any other kind (descendants, children, attributes, pseudo-classes) is left
// out, and named, while the rest of its list still counts. At-rules (@media, @import,
// @font-face) are skipped.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TSvgStyleSheet {
public:
    // Adds the rules of one sheet, after those added before.
    void add(std::string_view css);

    struct TValue {
        std::string Value;
        bool Important = false; // marked !important: it beats even the "style" attribute
    };
    // What the sheets give `property` for an element of this name, "class" attribute and
    // id: the declaration of the most specific matching selector (important ones first),
    // the later one among equals; nothing when no rule sets it.
    std::optional<TValue> value(std::string_view element, std::string_view classes,
                                std::string_view id, std::string_view property) const;

    // The selectors left out, as written (each once).
    const std::vector<std::string>& unsupported() const { return FUnsupported; }

private:
    struct TSelector {
        std::string Type; // "" for any element
        std::vector<std::string> Classes;
        std::string Id;
        int Specificity = 0;
    };
    struct TEntry {
        size_t Selector; // into FSelectors
        size_t Order;    // of the declaration in the sheets
        std::string Value;
        bool Important = false;
    };
    std::vector<TSelector> FSelectors;
    std::unordered_map<std::string, std::vector<TEntry>> FByProperty;
    std::vector<std::string> FUnsupported;
    size_t FOrder = 0;

    void addRule(std::string_view selectors, std::string_view block);
    static bool matches(const TSelector& s, std::string_view element, std::string_view classes,
                        std::string_view id);
};

// Reading the simple style sheets SVG drawings carry.
#include "output/SvgStyleSheet.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool isNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '-' || c == '_' || u >= 0x80;
}

std::string withoutComments(std::string_view css) {
    std::string out;
    size_t i = 0;
    while (i < css.size()) {
        const size_t open = css.find("/*", i);
        if (open == std::string_view::npos) {
            out.append(css.substr(i));
            break;
        }
        out.append(css.substr(i, open - i));
        out += ' ';
        const size_t close = css.find("*/", open + 2);
        if (close == std::string_view::npos)
            break;
        i = close + 2;
    }
    return out;
}

// Where the block opened at css[open] ('{') closes (its '}'); npos when it never does.
size_t blockClose(std::string_view css, size_t open) {
    int depth = 0;
    for (size_t i = open; i < css.size(); ++i) {
        if (css[i] == '{')
            ++depth;
        else if (css[i] == '}' && --depth == 0)
            return i;
    }
    return std::string_view::npos;
}

} // namespace

void TSvgStyleSheet::add(std::string_view text) {
    const std::string css = withoutComments(text);
    const std::string_view s = css;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i]))
            ++i;
        if (i >= s.size())
            break;
        const size_t open = s.find('{', i);
        if (s[i] == '@') {
            // An at-rule ends at its ';' or with its block, whichever comes first.
            const size_t semicolon = s.find(';', i);
            if (open == std::string_view::npos ||
                (semicolon != std::string_view::npos && semicolon < open))
                i = semicolon == std::string_view::npos ? s.size() : semicolon + 1;
            else if (const size_t close = blockClose(s, open); close != std::string_view::npos)
                i = close + 1;
            else
                break;
            continue;
        }
        if (open == std::string_view::npos)
            break;
        // A block left open runs to the end of the sheet, as CSS closes it.
        const size_t close = std::min(blockClose(s, open), s.size());
        addRule(s.substr(i, open - i), s.substr(open + 1, close - open - 1));
        i = close + 1;
    }
}

void TSvgStyleSheet::addRule(std::string_view selectors, std::string_view block) {
    std::vector<size_t> chosen;
    size_t i = 0;
    while (i <= selectors.size()) {
        size_t comma = selectors.find(',', i);
        if (comma == std::string_view::npos)
            comma = selectors.size();
        const std::string_view text = trimmed(selectors.substr(i, comma - i));
        i = comma + 1;
        if (text.empty())
            continue;
        TSelector sel;
        size_t k = 0;
        bool ok = true;
        if (text[0] == '*') {
            k = 1;
        } else {
            while (k < text.size() && isNameChar(text[k]))
                ++k;
            sel.Type = std::string(text.substr(0, k));
        }
        int ids = 0;
        while (ok && k < text.size()) {
            const char kind = text[k];
            size_t e = k + 1;
            while (e < text.size() && isNameChar(text[e]))
                ++e;
            if ((kind != '.' && kind != '#') || e == k + 1) {
                ok = false;
                break;
            }
            std::string name(text.substr(k + 1, e - k - 1));
            if (kind == '.') {
                sel.Classes.push_back(std::move(name));
            } else {
                // Two different ids never match one element.
                if (!sel.Id.empty() && sel.Id != name)
                    ok = false;
                sel.Id = std::move(name);
                ++ids;
            }
            k = e;
        }
        if (!ok) {
            if (std::find(FUnsupported.begin(), FUnsupported.end(), text) == FUnsupported.end())
                FUnsupported.emplace_back(text);
            continue;
        }
        sel.Specificity = ids * 10000 + int(sel.Classes.size()) * 100 + (sel.Type.empty() ? 0 : 1);
        FSelectors.push_back(std::move(sel));
        chosen.push_back(FSelectors.size() - 1);
    }
    if (chosen.empty())
        return;

    size_t d = 0;
    while (d < block.size()) {
        size_t semicolon = block.find(';', d);
        if (semicolon == std::string_view::npos)
            semicolon = block.size();
        const std::string_view decl = block.substr(d, semicolon - d);
        d = semicolon + 1;
        const size_t colon = decl.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string property(trimmed(decl.substr(0, colon)));
        for (char& c : property)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        std::string_view value = trimmed(decl.substr(colon + 1));
        bool important = false;
        if (const size_t bang = value.rfind('!'); bang != std::string_view::npos) {
            std::string word(trimmed(value.substr(bang + 1)));
            for (char& c : word)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            if (word == "important") {
                important = true;
                value = trimmed(value.substr(0, bang));
            }
        }
        if (property.empty() || value.empty())
            continue;
        const size_t order = FOrder++;
        std::vector<TEntry>& entries = FByProperty[property];
        for (size_t sel : chosen)
            entries.push_back({sel, order, std::string(value), important});
    }
}

bool TSvgStyleSheet::matches(const TSelector& s, std::string_view element, std::string_view classes,
                             std::string_view id) {
    if (!s.Type.empty() && s.Type != element)
        return false;
    if (!s.Id.empty() && s.Id != id)
        return false;
    for (const std::string& wanted : s.Classes) {
        bool found = false;
        size_t i = 0;
        while (i < classes.size() && !found) {
            while (i < classes.size() && isBlank(classes[i]))
                ++i;
            const size_t start = i;
            while (i < classes.size() && !isBlank(classes[i]))
                ++i;
            found = classes.substr(start, i - start) == wanted;
        }
        if (!found)
            return false;
    }
    return true;
}

std::optional<TSvgStyleSheet::TValue> TSvgStyleSheet::value(std::string_view element,
                                                            std::string_view classes,
                                                            std::string_view id,
                                                            std::string_view property) const {
    const auto it = FByProperty.find(std::string(property));
    if (it == FByProperty.end())
        return std::nullopt;
    const TEntry* best = nullptr;
    auto rank = [this](const TEntry& e) {
        return std::make_tuple(e.Important, FSelectors[e.Selector].Specificity, e.Order);
    };
    for (const TEntry& e : it->second)
        if (matches(FSelectors[e.Selector], element, classes, id) &&
            (!best || rank(*best) < rank(e)))
            best = &e;
    if (!best)
        return std::nullopt;
    return TValue{best->Value, best->Important};
}

#pragma once

#include <map>
#include <string>
#include <string_view>

// The translation table: language code -> (key -> text). Keys are case-sensitive:
// component names, action names and fixed message keys.
using TIndividualLang = std::map<std::string, std::string, std::less<>>;

class TMultiLang {
public:
    // The text of `key` in `langId`; a language lacking the key falls back to English;
    // an unknown language gives "" (no fallback), as does a key nobody has.
    std::string getTranslation(std::string_view langId, std::string_view key) const;
    // Like getTranslation, but `english` when the table has nothing: for callers that
    // must show some text even before the table is filled.
    std::string textOr(std::string_view langId, std::string_view key,
                       std::string_view english) const;

    void setText(std::string_view langId, std::string_view key, std::string_view text);
    bool hasLanguage(std::string_view langId) const;
    void clearLanguages() { FLangDict.clear(); }
    const std::map<std::string, TIndividualLang, std::less<>>& languages() const {
        return FLangDict;
    }

private:
    std::map<std::string, TIndividualLang, std::less<>> FLangDict;
};

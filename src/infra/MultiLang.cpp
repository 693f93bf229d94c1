#include "infra/MultiLang.h"

std::string TMultiLang::getTranslation(std::string_view langId, std::string_view key) const {
    auto lang = FLangDict.find(langId);
    if (lang == FLangDict.end())
        return {};
    if (auto t = lang->second.find(key); t != lang->second.end())
        return t->second;
    if (langId != "en") {
        auto en = FLangDict.find(std::string_view("en"));
        if (en != FLangDict.end())
            if (auto t = en->second.find(key); t != en->second.end())
                return t->second;
    }
    return {};
}

std::string TMultiLang::textOr(std::string_view langId, std::string_view key,
                               std::string_view english) const {
    std::string t = getTranslation(langId, key);
    return t.empty() ? std::string(english) : t;
}

void TMultiLang::setText(std::string_view langId, std::string_view key, std::string_view text) {
    auto lang = FLangDict.find(langId);
    if (lang == FLangDict.end())
        lang = FLangDict.emplace(std::string(langId), TIndividualLang{}).first;
    lang->second.insert_or_assign(std::string(key), std::string(text));
}

bool TMultiLang::hasLanguage(std::string_view langId) const {
    return FLangDict.find(langId) != FLangDict.end();
}

#include "infra/MultiLang.h"

#include <algorithm>

std::string TMultiLang::getTranslation(std::string_view langId, std::string_view key) const {
    auto lang = FLangDict.find(langId);
    if (lang == FLangDict.end())
        return {};
    if (auto t = lang->second.find(key); t != lang->second.end())
        return t->second;
    if (langId != kFallbackLanguage) {
        auto en = FLangDict.find(kFallbackLanguage);
        if (en != FLangDict.end())
            if (auto t = en->second.find(key); t != en->second.end())
                return t->second;
    }
    // An imported table that lacks a key (or has no English column at all) still shows the
    // program's own English text, so the window never falls back to a design caption that
    // differs from it. A language's code and menu name are its own and never borrowed.
    if (key == kTwoLetterCodesKey || key == kLanguageNameKey)
        return {};
    if (auto en = FBuiltin.find(kFallbackLanguage); en != FBuiltin.end())
        if (auto t = en->second.find(key); t != en->second.end())
            return t->second;
    return {};
}

std::string TMultiLang::textOr(std::string_view langId, std::string_view key,
                               std::string_view english) const {
    std::string t = getTranslation(langId, key);
    return t.empty() ? std::string(english) : t;
}

bool TMultiLang::addTranslation(std::string_view langId, std::string_view key,
                                std::string_view phrase) {
    auto lang = FLangDict.find(langId);
    if (lang == FLangDict.end())
        lang = FLangDict.emplace(std::string(langId), TIndividualLang{}).first;
    return lang->second.emplace(std::string(key), std::string(phrase)).second;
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

const TIndividualLang* TMultiLang::language(std::string_view langId) const {
    auto lang = FLangDict.find(langId);
    return lang == FLangDict.end() ? nullptr : &lang->second;
}

std::size_t TMultiLang::textCount() const {
    std::size_t n = 0;
    for (const auto& [code, texts] : FLangDict)
        n += texts.size();
    return n;
}

void TMultiLang::addBuiltinTexts(std::string_view langId, const TIndividualLang& texts) {
    for (const auto& [key, text] : texts) {
        if (text.empty())
            continue;
        auto lang = FBuiltin.find(langId);
        if (lang == FBuiltin.end())
            lang = FBuiltin.emplace(std::string(langId), TIndividualLang{}).first;
        lang->second.insert_or_assign(key, text);
        setText(langId, key, text);
    }
}

// ---- Language menu --------------------------------------------------------------------

namespace {

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool lessNoCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return asciiLower(x) < asciiLower(y);
    });
}

} // namespace

std::vector<TLanguageMenuEntry> buildLanguageMenu(const TMultiLang& ml,
                                                  std::string_view currentLang) {
    std::vector<std::string_view> codes;
    for (const auto& [code, texts] : ml.languages())
        codes.push_back(code);
    // Case-insensitive, with the exact spelling as tie-break so the order never depends on
    // the map's own (case-sensitive) order by accident.
    std::stable_sort(codes.begin(), codes.end(), lessNoCase);

    std::vector<TLanguageMenuEntry> menu;
    for (std::string_view code : codes) {
        const TIndividualLang& texts = *ml.language(code);
        auto name = texts.find(kLanguageNameKey);
        if (name == texts.end())
            continue;
        // Read the language's own code from its own dictionary: going through
        // getTranslation would fall back to English and make every item switch to "en".
        auto own = texts.find(kTwoLetterCodesKey);
        TLanguageMenuEntry entry;
        entry.code = own != texts.end() ? own->second : std::string(code);
        entry.caption = name->second;
        entry.checked = entry.code == currentLang;
        menu.push_back(std::move(entry));
    }
    return menu;
}

const std::vector<TBuiltinLanguage>& builtinLanguages() {
    static const std::vector<TBuiltinLanguage> langs = {
        {"ja", "日本語"},
        {"en", "English"},
        {"am", "Armenian"},
        {"de", "Deutsch"},
        {"es", "Español"},
        {"fr", "Français"},
        {"it", "Italiano"},
        {"pl", "Polski"},
        {"pb", "Brazilian Portuguese"},
        {"ro", "Romanian"},
        {"ru", "Русский"},
        {"tr", "Türkçe"},
        {"zh-cn", "Simplified Chinese "},
    };
    return langs;
}

std::string chooseStartupLanguage(const TMultiLang& ml, std::string_view optionsLang,
                                  std::string_view platformLang) {
    if (!optionsLang.empty() && ml.isSupported(optionsLang))
        return std::string(optionsLang);
    if (!platformLang.empty() && ml.isSupported(platformLang))
        return std::string(platformLang);
    return std::string(kFallbackLanguage);
}

TToolbarWidths toolbarWidthsFor(std::string_view langId) {
    TToolbarWidths w;
    if (langId == "ja") {
        w.undo = 65;
        w.redo = 65;
        w.lineSymmetry = 57;
        w.deleteButton = 50;
        w.resetView = 91;
    } else {
        w.lineSymmetry = 80;
        w.deleteButton = 65;
        w.resetView = 105;
    }
    return w;
}

// ---- Translating a window ---------------------------------------------------------------

namespace {

// The blank characters of a regular expression's \s.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

std::string replaceWholeWordMm(std::string_view caption) {
    std::string out;
    out.reserve(caption.size());
    std::size_t i = 0;
    while (i < caption.size()) {
        bool startOk = i == 0 || isBlank(caption[i - 1]);
        bool endOk = i + 2 >= caption.size() || isBlank(caption[i + 2]);
        if (startOk && endOk && caption.substr(i, 2) == "mm") {
            out += "in";
            i += 2;
        } else {
            out += caption[i];
            ++i;
        }
    }
    return out;
}

void translateForm(const TMultiLang& ml, std::string_view langId, bool inchMode, TFormTexts& form,
                   TUnitLabelMemory& memory) {
    if (!form.name.empty()) {
        std::string t = ml.getTranslation(langId, form.name);
        if (!t.empty() && t != form.caption) {
            form.caption = std::move(t);
            form.captionChanged = true;
        }
    }
    for (TComponentText& c : form.components) {
        if (!c.takesCaption)
            continue;
        const std::string& key = c.actionName.empty() ? c.name : c.actionName;
        if (key.empty())
            continue;
        std::string t = ml.getTranslation(langId, key);
        if (!t.empty() && t != c.caption) {
            c.caption = std::move(t);
            c.changed = true;
        }
    }
    // The unit rule runs after the language so that freshly translated captions are the
    // ones remembered: switching back to millimetres must show the current language's text.
    for (TComponentText& c : form.components) {
        if (!c.isTextControl)
            continue;
        std::string memoKey = form.name + "/" + c.name;
        if (inchMode) {
            std::string replaced = replaceWholeWordMm(c.caption);
            if (replaced != c.caption) {
                // Remember the latest caption, not the first: after a language switch in inch
                // mode the way back to millimetres must give the new language's text.
                memory.insert_or_assign(memoKey, c.caption);
                c.caption = std::move(replaced);
                c.changed = true;
            }
        } else if (auto m = memory.find(memoKey); m != memory.end()) {
            // Only undo our own replacement; a caption the language has just set is newer.
            if (c.caption == replaceWholeWordMm(m->second) && c.caption != m->second) {
                c.caption = m->second;
                c.changed = true;
            }
            memory.erase(m);
        }
    }
}

#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The translation table: language code -> (key -> text). Keys are case-sensitive:
// component names, action names and fixed message keys.
using TIndividualLang = std::map<std::string, std::string, std::less<>>;
using TLangDict = std::map<std::string, TIndividualLang, std::less<>>;

// Every language carries these two keys: its own code (so a menu item that only knows the
// language's dictionary can still tell which code to switch to) and its menu caption.
inline constexpr std::string_view kTwoLetterCodesKey = "two-letter-codes";
inline constexpr std::string_view kLanguageNameKey = "LanguageName";
inline constexpr std::string_view kFallbackLanguage = "en";

class TMultiLang {
public:
    // The table starts empty; the built-in texts are added with loadBuiltinTable
    // (TranslationImport.h), which also remembers them for initTranslations.
    TMultiLang() = default;

    // The text of `key` in `langId`; a language lacking the key falls back to the table's
    // English, then to the built-in English; an unknown language gives "" (no fallback),
    // as does a key nobody has.
    std::string getTranslation(std::string_view langId, std::string_view key) const;
    // Like getTranslation, but `english` when the table has nothing: for callers that
    // must show some text even before the table is filled.
    std::string textOr(std::string_view langId, std::string_view key,
                       std::string_view english) const;

    // Adds `phrase` under `key` to `langId`, creating the language when needed. A key the
    // language already has is refused (returns false) and keeps its first text, so the
    // first line of a file that names a key twice wins.
    bool addTranslation(std::string_view langId, std::string_view key, std::string_view phrase);
    // Adds or replaces: for code that builds small tables by hand (tests, callers that
    // override one text).
    void setText(std::string_view langId, std::string_view key, std::string_view text);

    bool hasLanguage(std::string_view langId) const;
    bool isSupported(std::string_view langId) const { return hasLanguage(langId); }
    void clearLanguages() { FLangDict.clear(); }
    const TLangDict& languages() const { return FLangDict; }
    // The dictionary of one language, nullptr when the table does not have it.
    const TIndividualLang* language(std::string_view langId) const;
    // Number of texts over all languages.
    std::size_t textCount() const;

    // The built-in table: kept aside so that a failed or empty import can fall back to it.
    // addBuiltinTexts merges `texts` (empty texts skipped) into both the remembered built-in
    // table and the live one.
    void addBuiltinTexts(std::string_view langId, const TIndividualLang& texts);
    // Replaces the live table by the built-in one.
    void initTranslations() { FLangDict = FBuiltin; }
    const TLangDict& builtinTable() const { return FBuiltin; }

    // Replaces the whole live table at once; the import builds its table aside and swaps it
    // in only when it is complete, so a bad file never leaves half a table behind.
    void replaceLanguages(TLangDict dict) { FLangDict = std::move(dict); }

private:
    TLangDict FLangDict;
    TLangDict FBuiltin;
};

// ---- Language menu --------------------------------------------------------------------

// One entry of the language menu: the code that choosing it switches to, and its caption.
struct TLanguageMenuEntry {
    std::string code;
    std::string caption;
    bool checked = false;
};

// The three fixed items that always close the language menu, in this order.
inline constexpr std::string_view kLanguageMenuTail[3] = {"miSplitter", "miBecomeATranslator",
                                                          "miImportTranslationFile"};

// The languages of the table that have a "LanguageName", sorted case-insensitively by
// their table code; the code of an entry is the language's own "two-letter-codes" text (the
// table code when that is missing). `currentLang` marks the checked entry.
std::vector<TLanguageMenuEntry> buildLanguageMenu(const TMultiLang& ml,
                                                  std::string_view currentLang);

// The built-in languages in the table's column order with their menu captions.
struct TBuiltinLanguage {
    std::string_view code;
    std::string_view name;
};
const std::vector<TBuiltinLanguage>& builtinLanguages();

// Start-up choice: the stored option when the table supports it, else the platform's
// user-interface language when supported, else English.
std::string chooseStartupLanguage(const TMultiLang& ml, std::string_view optionsLang,
                                  std::string_view platformLang);

// Toolbar button widths that depend on the language (Japanese captions are shorter);
// -1 means the button keeps the width it has.
struct TToolbarWidths {
    int undo = -1;
    int redo = -1;
    int lineSymmetry = 0;
    int deleteButton = 0;
    int resetView = 0;
};
TToolbarWidths toolbarWidthsFor(std::string_view langId);

// ---- Translating a window ---------------------------------------------------------------

// One component of a window as the translation sees it. The window (any toolkit) fills
// these from its widgets, calls translateForm, and copies back the captions marked changed.
struct TComponentText {
    std::string name;           // the component's object name
    std::string actionName;     // the action a button is bound to; empty when none
    std::string caption;        // current caption; replaced by translateForm
    bool takesCaption = true;   // text controls, speed buttons, labels, buttons, check and
                                // radio boxes, menu items; other components are left alone
    bool isTextControl = false; // takes the "mm" -> "in" unit label rule
    bool changed = false;       // set when translateForm gave it a new caption
};

struct TFormTexts {
    std::string name;    // form name: the key of its caption
    std::string caption; // form caption
    bool captionChanged = false;
    std::vector<TComponentText> components;
};

// Captions replaced by the unit rule, by "form/component": the caption to give back when
// millimetres return. Kept by the main window for the whole run.
using TUnitLabelMemory = std::map<std::string, std::string, std::less<>>;

// In inch mode every whole word "mm" (blank or text edge on both sides) becomes "in";
// "mm." or "mm2" are not whole words and stay.
std::string replaceWholeWordMm(std::string_view caption);

// Applies the language and the unit labels to one window: the form caption from the form's
// name, each component's caption from its action's name (for bound buttons) or its own name
// when the table has a non-empty text, then the unit rule for text controls.
void translateForm(const TMultiLang& ml, std::string_view langId, bool inchMode, TFormTexts& form,
                   TUnitLabelMemory& memory);

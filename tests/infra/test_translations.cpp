/*
 * Checks the translation table: a map from language code to keyed texts, with English as the
 * fallback. It also checks the tab-separated built-in table the map loads and the import of
 * translation files that replace the languages. The remaining checks cover the helpers that build
 * the language menu, pick the start-up language and put translated captions and unit labels onto
 * forms. getTranslation falls back to the built-in English, which survives an import and is what
 * initTranslations restores. A failed load or import must leave both the languages and the
 * built-in table as they were.
 */
#include "infra/MultiLang.h"
#include "infra/TranslationImport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Test files sit under the build-defined data folder, in its translations subfolder.
std::string fixture(const std::string& name) {
    return std::string(SORVIK_TEST_DATA_DIR) + "/translations/" + name;
}

// A small built-in table like the one the program starts with.
TMultiLang builtinTable() {
    TMultiLang ml;
    // Loaded without a code, this table counts as English.
    EXPECT_TRUE(loadBuiltinTable(ml, "two-letter-codes\ten\n"
                                     "LanguageName\tEnglish\n"
                                     "actUndo\tUndo\n"
                                     "actRedo\tRedo\n"
                                     "lblLayerCaption\tLayer\n")
                    .ok);
    // Loaded as German, this table holds only actUndo, so German visibly lacks actRedo and the
    // fallback can be observed.
    EXPECT_TRUE(loadBuiltinTable(
                    ml, "two-letter-codes\tde\nLanguageName\tDeutsch\nactUndo\tRückgängig\n", "de")
                    .ok);
    return ml;
}

} // namespace

TEST(MultiLang, GetTranslationFallbackRules) {
    TMultiLang ml = builtinTable();
    struct Case {
        const char* lang;
        const char* key;
        const char* text;
    } cases[] = {
        {"de", "actUndo", "Rückgängig"}, // the language's own text
        {"de", "actRedo", "Redo"},       // German lacks it: English
        {"en", "actRedo", "Redo"},
        {"en", "noSuchKey", ""}, // nobody has it
        {"de", "noSuchKey", ""},
        {"xx", "actUndo", ""}, // unknown language: no fallback
        {"", "actUndo", ""},
        {"EN", "actUndo", ""}, // codes are case-sensitive
        {"en", "ACTUNDO", ""}, // so are keys
    };
    for (const Case& c : cases)
        EXPECT_EQ(ml.getTranslation(c.lang, c.key), c.text) << c.lang << " " << c.key;
    // textOr gives the supplied default where getTranslation would give an empty text.
    EXPECT_EQ(ml.textOr("xx", "actUndo", "Undo!"), "Undo!");
    // A language is supported once the table holds it; fr never was loaded.
    EXPECT_TRUE(ml.isSupported("de"));
    EXPECT_FALSE(ml.isSupported("fr"));
}

TEST(MultiLang, AddTranslationRefusesDuplicatesSetTextReplaces) {
    TMultiLang ml;
    EXPECT_TRUE(ml.addTranslation("en", "k", "first"));
    // A second text for the same key is refused with false and the first stays; setText overwrites
    // it, still counting one text.
    EXPECT_FALSE(ml.addTranslation("en", "k", "second"));
    EXPECT_EQ(ml.getTranslation("en", "k"), "first");
    ml.setText("en", "k", "third");
    EXPECT_EQ(ml.getTranslation("en", "k"), "third");
    EXPECT_EQ(ml.textCount(), 1u);
}

TEST(MultiLang, BuiltinTableEscapesAndFaults) {
    TMultiLang ml;
    TBuiltinTableResult r =
        loadBuiltinTable(ml, "\xEF\xBB\xBFmulti\tone\\ntwo\\tthree\\\\\r\n\nempty\t\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(ml.getTranslation("en", "multi"), "one\ntwo\tthree\\");
    EXPECT_FALSE(ml.language("en")->count("empty")); // empty texts are not added

    struct Bad {
        const char* text;
        int line;
    } bad[] = {
        {"ok\tx\nno tab here\n", 2}, {"ok\tx\n\tno key\n", 2},  {"a\tbad \\q escape\n", 1},
        {"a\ttrailing \\\n", 1},     {"a\tx\nb\ty\na\tz\n", 3}, {"a\t\xC3\x28\n", 1},
    };
    for (const Bad& b : bad) {
        // Loading into a copy of a full table shows that a failure rolls everything back, both the
        // languages and the built-in table.
        TMultiLang before = builtinTable();
        TMultiLang t = before;
        TBuiltinTableResult rb = loadBuiltinTable(t, b.text);
        EXPECT_FALSE(rb.ok) << b.text;
        EXPECT_EQ(rb.line, b.line) << b.text;
        EXPECT_FALSE(rb.error.empty());
        EXPECT_EQ(t.languages(), before.languages()) << b.text;
        EXPECT_EQ(t.builtinTable(), before.builtinTable()) << b.text;
    }
}

TEST(TranslationImport, ReadsLanguagesCommentsBomAndCrLf) {
    TMultiLang ml = builtinTable();
    TTranslationImportResult r = importTSV(ml, fixture("three_languages.tsv"));
    ASSERT_TRUE(r.ok) << r.error;
    // The codes come back in the file's column order.
    EXPECT_EQ(r.languageCodes, (std::vector<std::string>{"en", "de", "ja"}));
    EXPECT_TRUE(r.hasEnglish);
    // The import replaces the table; a key the file lacks reads the program's own English.
    EXPECT_EQ(ml.language("en")->count("actUndo"), 0u);
    EXPECT_EQ(ml.getTranslation("en", "actUndo"), "Undo");
    // Neither the file's German nor its English has actUndo, so the built-in English is read.
    EXPECT_EQ(ml.getTranslation("de", "actUndo"), "Undo");
    EXPECT_EQ(ml.getTranslation("de", "actNewProject"), "Neues Projekt");
    EXPECT_EQ(ml.getTranslation("ja", "actNewProject"), "New Project"); // empty text: English
    EXPECT_EQ(ml.getTranslation("de", "NotSVKFile"), "Not a Sorvik file or the file is corrupted.");
    EXPECT_EQ(ml.getTranslation("ja", "LanguageName"), "日本語");
    // Every imported language knows its own code.
    EXPECT_EQ(ml.getTranslation("de", "two-letter-codes"), "de");
    EXPECT_EQ(ml.getTranslation("ja", "two-letter-codes"), "ja");
    // Comments and lines with fewer than four fields are skipped.
    EXPECT_EQ(ml.getTranslation("en", "commented"), "");
    EXPECT_EQ(ml.getTranslation("en", "short"), "");
    // Texts stand as written: no unquoting, no escapes, no trimming.
    EXPECT_EQ(ml.getTranslation("en", "quoted"), "\"as is\" \\n");
    // Three languages: codes, names, actNewProject (en, de), NotSVKFile, quoted.
    EXPECT_EQ(r.textsAdded, 3u + 3u + 2u + 1u + 1u);
}

TEST(TranslationImport, CodesOnlyFileKeepsTheNearlyEmptyTable) {
    TMultiLang ml = builtinTable();
    // The two added texts are the whole table afterwards.
    TTranslationImportResult r = importTSV(ml, fixture("codes_only.tsv"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.textsAdded, 2u);
    EXPECT_EQ(ml.textCount(), 2u);
    EXPECT_EQ(ml.getTranslation("de", "two-letter-codes"), "de");
    // The built-in German text is gone, and the fallback reaches only the built-in English.
    EXPECT_EQ(ml.getTranslation("de", "actUndo"), "Undo"); // the built-in English
}

TEST(TranslationImport, SeveralCodeLinesAppendCodesFirstKeyWins) {
    TMultiLang ml = builtinTable();
    TTranslationImportResult r = importTSV(ml, fixture("two_code_lines.tsv"));
    ASSERT_TRUE(r.ok) << r.error;
    // A text before the code line has no language.
    EXPECT_EQ(ml.getTranslation("en", "actUndo"), "Undo");
    EXPECT_EQ(ml.getTranslation("de", "actUndo"), "Rueckgaengig");
    // Later code lines add columns after the first line's.
    EXPECT_EQ(ml.getTranslation("fr", "actRedo"), "Refaire");
    EXPECT_EQ(ml.getTranslation("de", "actRedo"), "Wiederholen");
    // The first line's codes keep their columns; a repeated key keeps its first text.
    EXPECT_EQ(ml.getTranslation("en", "two-letter-codes"), "en");
    // At least three repeated keys were dropped; the exact count is not fixed here.
    EXPECT_GE(r.duplicatesIgnored, 3u);
    EXPECT_FALSE(ml.isSupported("it"));
}

TEST(TranslationImport, LanguageWithoutNameIsSupportedButNotInMenu) {
    TMultiLang ml = builtinTable();
    ASSERT_TRUE(importTSV(ml, fixture("no_language_name.tsv")).ok);
    EXPECT_TRUE(ml.isSupported("xx"));
    EXPECT_EQ(ml.getTranslation("xx", "actUndo"), "Undo-xx");
    // The menu lists only languages with a menu name, so xx is left out. English remains and is
    // not checked, although xx is the current language.
    auto menu = buildLanguageMenu(ml, "xx");
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].code, "en");
    EXPECT_FALSE(menu[0].checked);
    // The start-up choice still takes xx from the options, since it is supported.
    EXPECT_EQ(chooseStartupLanguage(ml, "xx", "de"), "xx");
}

TEST(TranslationImport, BadFilesLeaveTheTableExactlyAsItWas) {
    struct Case {
        const char* file;
        const char* errorPart;
    } cases[] = {
        {"no_such_file.tsv", "not found"},
        {"no_usable_text.tsv", "no translations"},
        {"not_utf8.tsv", "UTF-8"},
    };
    for (const Case& c : cases) {
        // Once from the built-in table (which also is what an empty import falls back to),
        // once from a previously imported table.
        TMultiLang fresh = builtinTable();
        TMultiLang imported = builtinTable();
        ASSERT_TRUE(importTSV(imported, fixture("three_languages.tsv")).ok);
        for (TMultiLang* ml : {&fresh, &imported}) {
            TLangDict before = ml->languages();
            TTranslationImportResult r = importTSV(*ml, fixture(c.file));
            EXPECT_FALSE(r.ok) << c.file;
            EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
            // Both starting tables come through every failure unchanged.
            EXPECT_EQ(ml->languages(), before) << c.file;
        }
        // With no import yet, the current languages equal the built-in table.
        EXPECT_EQ(fresh.languages(), fresh.builtinTable());
    }
    TMultiLang ml = builtinTable();
    TLangDict before = ml.languages();
    // A folder, empty text, a lone byte-order mark, and text whose only line has too few fields
    // all fail without touching the table.
    EXPECT_FALSE(importTSV(ml, SORVIK_TEST_DATA_DIR).ok); // a folder, not a file
    EXPECT_FALSE(importTSVText(ml, "").ok);
    EXPECT_FALSE(importTSVText(ml, "\xEF\xBB\xBF").ok);
    EXPECT_FALSE(importTSVText(ml, "x\ttwo-letter-codes\ten\n").ok); // three fields: skipped
    EXPECT_EQ(ml.languages(), before);
}

TEST(TranslationImport, InitTranslationsRestoresBuiltin) {
    TMultiLang ml = builtinTable();
    ASSERT_TRUE(importTSV(ml, fixture("codes_only.tsv")).ok);
    // After an import, initTranslations brings the built-in table back, so German's own actUndo
    // returns.
    ml.initTranslations();
    EXPECT_EQ(ml.getTranslation("de", "actUndo"), "Rückgängig");
}

// Without an English column the program's own English fills the gaps; a language's code
// and menu name are never borrowed, and an unknown language still reads nothing.
TEST(TranslationImport, FileWithoutEnglishFallsBackToTheBuiltinEnglish) {
    TMultiLang ml = builtinTable();
    // The code line names de and fr, and the fr field for actUndo is empty.
    TTranslationImportResult r =
        importTSVText(ml, "id\ttwo-letter-codes\tde\tfr\nid\tactUndo\tRück\t\n");
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.hasEnglish);
    EXPECT_EQ(ml.getTranslation("de", "actUndo"), "Rück");
    EXPECT_EQ(ml.getTranslation("de", "actRedo"), "Redo");
    EXPECT_EQ(ml.getTranslation("fr", "LanguageName"), "");
    EXPECT_EQ(ml.getTranslation("xx", "actRedo"), "");
    EXPECT_EQ(ml.getTranslation("de", "noSuchKey"), "");
}

TEST(LanguageMenu, SortedByCodeCaseInsensitiveWithCheckedEntry) {
    TMultiLang ml;
    // Each built-in language gets its own code and name, the two keys the menu reads.
    for (const TBuiltinLanguage& l : builtinLanguages()) {
        ml.addTranslation(l.code, "two-letter-codes", l.code);
        ml.addTranslation(l.code, "LanguageName", l.name);
    }
    ml.addTranslation("Zz", "LanguageName", "Upper"); // no own code: the table code is used
    auto menu = buildLanguageMenu(ml, "de");
    std::vector<std::string> codes;
    for (const auto& e : menu)
        codes.push_back(e.code);
    // Sorting ignores case, so Zz comes after zh-cn.
    EXPECT_EQ(codes, (std::vector<std::string>{"am", "de", "en", "es", "fr", "it", "ja", "pb", "pl",
                                               "ro", "ru", "tr", "zh-cn", "Zz"}));
    for (const auto& e : menu)
        EXPECT_EQ(e.checked, e.code == "de") << e.code;
    // The zh-cn caption keeps the trailing blank the table gives its name.
    EXPECT_EQ(menu[menu.size() - 2].caption, "Simplified Chinese ");
    EXPECT_EQ(menu.back().caption, "Upper");
    EXPECT_EQ(kLanguageMenuTail[0], "miSplitter");
    EXPECT_EQ(kLanguageMenuTail[2], "miImportTranslationFile");
}

TEST(LanguageMenu, StartupChoice) {
    TMultiLang ml = builtinTable();
    struct Case {
        const char* options;
        const char* platform;
        const char* chosen;
    } cases[] = {
        {"de", "en", "de"}, {"", "de", "de"}, {"fr", "de", "de"},
        {"fr", "it", "en"}, {"", "", "en"},
    };
    // The options code wins if it is supported, then the platform's code, then English. fr is
    // unsupported, so de comes from the platform; with fr and it, English is chosen.
    for (const Case& c : cases)
        EXPECT_EQ(chooseStartupLanguage(ml, c.options, c.platform), c.chosen);
    EXPECT_EQ(toolbarWidthsFor("ja").resetView, 91);
    EXPECT_EQ(toolbarWidthsFor("de").undo, -1);
}

TEST(TranslateForm, CaptionsByNameAndActionSkippingEmptyTexts) {
    TMultiLang ml = builtinTable();
    // setText adds keys the built-in table lacks, here the form's name and a label's name.
    ml.setText("de", "frmMoveOrCopy", "Verschieben");
    ml.setText("de", "lblMC_moveto_x", "X:");
    TFormTexts form;
    form.name = "frmMoveOrCopy";
    form.caption = "Move or copy";
    form.components = {
        {"lblMC_moveto_x", "", "Move to X", true, true, false},
        {"btnUndo", "actUndo", "Undo", true, false, false},      // bound: the action's key
        {"lblUnknown", "", "Design caption", true, true, false}, // no text: keeps its caption
        {"pbCanvas", "", "", false, false, false},               // takes no caption
    };
    TUnitLabelMemory memory;
    // German with the unit flag off. The form caption is found under the form's name, a label's
    // caption under its own name, and a bound button's caption under its action's key. A name with
    // no text keeps its design caption and is not marked changed.
    translateForm(ml, "de", false, form, memory);
    EXPECT_TRUE(form.captionChanged);
    EXPECT_EQ(form.caption, "Verschieben");
    EXPECT_EQ(form.components[0].caption, "X:");
    EXPECT_EQ(form.components[1].caption, "Rückgängig");
    EXPECT_EQ(form.components[2].caption, "Design caption");
    EXPECT_FALSE(form.components[2].changed);
    EXPECT_FALSE(form.components[3].changed);
}

TEST(TranslateForm, UnitLabelsWholeWordMm) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"mm", "in"},
        {"Width (mm)", "Width (mm)"},
        {"Width mm", "Width in"},
        {"mm.", "mm."},
        {"mm2", "mm2"},
        {"10 mm wide", "10 in wide"},
        {"mmm", "mmm"},
        {"mm\tmm", "in\tin"},
        {"", ""},
        {"comma", "comma"},
    };
    // Only a whole word that is exactly mm becomes in, with words split by blanks. That is why
    // mm., (mm), mm2 and mmm stay, while both words around a tab change.
    for (const Case& c : cases)
        EXPECT_EQ(replaceWholeWordMm(c.in), c.out) << c.in;

    TMultiLang ml = builtinTable();
    TFormTexts form;
    form.name = "frmX";
    form.components = {{"lblA", "", "mm", true, true, false},
                       {"lblB", "", "mm.", true, true, false}};
    TUnitLabelMemory memory;
    translateForm(ml, "en", true, form, memory);
    EXPECT_EQ(form.components[0].caption, "in");
    EXPECT_EQ(form.components[1].caption, "mm.");
    translateForm(ml, "en", true, form, memory); // applying twice changes nothing more
    EXPECT_EQ(form.components[0].caption, "in");
    // With the unit flag off again, the label goes back to mm and the memory ends empty.
    translateForm(ml, "en", false, form, memory);
    EXPECT_EQ(form.components[0].caption, "mm");
    EXPECT_EQ(form.components[1].caption, "mm.");
    EXPECT_TRUE(memory.empty());
}

#include "infra/BuiltinTranslations.h"

#include <regex>

namespace {
// Loads the full built-in table; a failed load also fails the calling test.
TMultiLang builtin() {
    TMultiLang ml;
    EXPECT_TRUE(loadBuiltinTranslations(ml));
    return ml;
}
} // namespace

TEST(BuiltinTable, EnglishTextsOfTheFixedKeys) {
    const TMultiLang ml = builtin();
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"two-letter-codes", "en"},
        {"LanguageName", "English"},
        {"actLayer_AddNewLayer", "Add a new layer"},
        {"NotSVKFile", "Not a Sorvik file or the file is corrupted."},
        {"OK2RemoveAll", "Is it okay to delete all the shapes?"},
        {"numOfStitchingHoles", "Number of stitching holes: "},
        {"actSelectAll", "Select All"},
        {"{9FAD8492-B9CE-470B-8224-3FE4B521450C}", "Square"},
        {"OpeningNewWindow", "Opening a new window…"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ml.getTranslation("en", c.key), c.text) << c.key;
    // English must exist before its size is read.
    ASSERT_NE(ml.language("en"), nullptr);
    EXPECT_GT(ml.language("en")->size(), 500u);
}

// The thirteen languages, in the table's column order, with their menu names.
TEST(BuiltinTable, HoldsEveryLanguageWithItsName) {
    const TMultiLang ml = builtin();
    ASSERT_EQ(builtinLanguages().size(), 13u);
    for (const TBuiltinLanguage& l : builtinLanguages()) {
        EXPECT_EQ(ml.getTranslation(l.code, "two-letter-codes"), l.code);
        EXPECT_EQ(ml.getTranslation(l.code, "LanguageName"), l.name) << l.code;
    }
    EXPECT_EQ(ml.getTranslation("zh-cn", "LanguageName"), "Simplified Chinese ");
    // The file's column order is the menu's.
    const std::string_view table = builtinTranslationTable();
    // The code line is found by its key between tabs, so the slice starts at the tab before the
    // key.
    const size_t at = table.find("\ttwo-letter-codes\t");
    ASSERT_NE(at, std::string_view::npos);
    const std::string_view line = table.substr(at, table.find('\n', at) - at);
    // The columns start with ja, not en.
    EXPECT_EQ(line, "\ttwo-letter-codes\tja\ten\tam\tde\tes\tfr\tit\tpl\tpb\tro\tru\ttr\tzh-cn");
}

// Every key has a text in every language; a missing one lists itself.
TEST(BuiltinTable, EveryKeyHasATextInEveryLanguage) {
    const TMultiLang ml = builtin();
    const TIndividualLang& en = *ml.language("en");
    for (const TBuiltinLanguage& l : builtinLanguages()) {
        const TIndividualLang* lang = ml.language(l.code);
        ASSERT_NE(lang, nullptr) << l.code;
        std::string missing;
        // English is the reference: each English key must appear in every language, and the
        // missing ones are gathered into one message.
        for (const auto& [key, text] : en)
            if (!lang->count(key))
                missing += " " + key;
        EXPECT_EQ(missing, "") << l.code << " lacks:";
    }
}

// What the program joins to a text or fills into it survives translation: blanks at
// either end, % signs and placeholders, line breaks, and a menu accelerator where English
// has one.
TEST(BuiltinTable, TranslationsKeepPlaceholdersBlanksAndAccelerators) {
    const TMultiLang ml = builtin();
    const TIndividualLang& en = *ml.language("en");
    // A placeholder is a % conversion with optional sign, width or precision, or a braced index
    // such as {0}.
    const std::regex placeholder(R"(%[-0-9.]*[sdfgx]|\{\d+\})");
    auto placeholders = [&](const std::string& t) {
        std::multiset<std::string> out;
        for (auto it = std::sregex_iterator(t.begin(), t.end(), placeholder);
             it != std::sregex_iterator(); ++it)
            out.insert(it->str());
        return out;
    };
    // An accelerator is an ampersand followed by anything but another ampersand or a blank, so &&
    // and & do not count.
    const std::regex accelerator(R"(&[^& ])");
    for (const TBuiltinLanguage& l : builtinLanguages()) {
        if (l.code == "en")
            continue;
        for (const auto& [key, e] : en) {
            // Each language has its own code and menu name, so these two keys are not compared.
            if (key == "two-letter-codes" || key == "LanguageName")
                continue;
            const std::string t = ml.getTranslation(l.code, key);
            SCOPED_TRACE(std::string(l.code) + " " + key);
            // A leading or trailing blank must match English, and an empty translation counts as
            // having neither.
            EXPECT_EQ(e.front() == ' ', !t.empty() && t.front() == ' ') << "[" << t << "]";
            EXPECT_EQ(e.back() == ' ', !t.empty() && t.back() == ' ') << "[" << t << "]";
            // Placeholders are compared as multisets: the same ones, as often, in any order.
            EXPECT_EQ(placeholders(e), placeholders(t)) << t;
            // % signs are also counted on their own, which catches a % that the pattern does not
            // match.
            EXPECT_EQ(std::count(e.begin(), e.end(), '%'), std::count(t.begin(), t.end(), '%'));
            EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), std::count(t.begin(), t.end(), '\n'));
            EXPECT_EQ(std::regex_search(e, accelerator), std::regex_search(t, accelerator)) << t;
        }
    }
}

#pragma once

#include "infra/MultiLang.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Reading translation tables: the built-in table the program carries (one language per
// text, "key<TAB>text" lines) and the tab-separated translation files users import.

struct TBuiltinTableResult {
    bool ok = false;
    std::string error; // for the developer: the built-in data is broken, not the user's file
    int line = 0;      // 1-based line of the first problem
    std::size_t texts = 0;
};

// Adds the built-in texts of `langId` from `tsvText`: UTF-8 (a byte-order mark is allowed),
// one "key<TAB>text" per line, LF or CR LF, empty lines skipped; in the text "\t", "\n",
// "\r" and "\\" stand for tab, line feed, carriage return and backslash. The texts are also
// remembered as the built-in table that an import falls back to. Any fault (no tab, an
// unknown escape, a key given twice, text that is not UTF-8) adds nothing at all.
TBuiltinTableResult loadBuiltinTable(TMultiLang& ml, std::string_view tsvText,
                                     std::string_view langId = kFallbackLanguage);

struct TTranslationImportResult {
    bool ok = false;   // true when the table now holds the file's texts
    std::string error; // why the file was refused; the table is then exactly as it was
    std::size_t textsAdded = 0;
    std::vector<std::string> languageCodes; // the codes of the columns, in column order
    std::size_t duplicatesIgnored = 0;      // a key given twice for one language: first wins
    bool hasEnglish = false; // without an "en" column missing texts fall back to nothing
};

// Parses a translation file's text into a fresh table (the rules of the import file):
// "//" lines are comments; lines are split at every tab, empty fields kept; lines with fewer
// than four fields are skipped; field 2 is the key and fields 3.. the texts of the languages
// named by the preceding "two-letter-codes" line (several such lines append their codes);
// texts are taken exactly as they stand. Fails on text that is not UTF-8 and when not one
// text was found.
TTranslationImportResult parseTranslationTsv(std::string_view fileText, TLangDict& out);

// Replaces the table by a translation file. A missing or unreadable file, text that is not
// UTF-8, or a file without a single usable text is refused with a message and leaves the
// table untouched; it is only replaced once the whole file has been read.
TTranslationImportResult importTSV(TMultiLang& ml, const std::string& path);
// The same on text already in memory.
TTranslationImportResult importTSVText(TMultiLang& ml, std::string_view fileText);

// Filter of the open dialog for translation files.
inline constexpr std::string_view kTranslationFileFilter = "Sorvik Translation TSV File|*.tsv";

#pragma once

#include <string_view>

class TMultiLang;

// The program's own translation table, data/translations/translations.tsv, compiled in:
// the import file's form (a running number, the key, then one text per language of the
// "two-letter-codes" line), so a user can export it, edit it and import it again.
std::string_view builtinTranslationTable();

// Loads every built-in language into `ml` and remembers them as the built-in table. False
// when the compiled-in table cannot be read (a broken data file; the tests catch it).
bool loadBuiltinTranslations(TMultiLang& ml);

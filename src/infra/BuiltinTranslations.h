#pragma once

#include <string_view>

class TMultiLang;

// The program's own translation table (data/translations/*.tsv), compiled in.
std::string_view builtinEnglishTable();

// Loads every built-in language into `ml` and remembers them as the built-in table.
void loadBuiltinTranslations(TMultiLang& ml);

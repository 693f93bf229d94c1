#include "infra/TranslationImport.h"

#include "infra/FileIO.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Translation files are small; anything beyond this is not one and must not be read into
// memory whole.
constexpr std::size_t kMaxTranslationFileBytes = std::size_t(32) << 20;

std::string_view stripBom(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return text;
}

// The 1-based line of the first byte sequence that is not UTF-8, 0 when all is well.
// Overlong forms, surrogates and code points beyond U+10FFFF are refused as well, so that
// every text that reaches a widget is text the toolkit can show.
int firstBadUtf8Line(std::string_view s) {
    int line = 1;
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\n')
            ++line;
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        unsigned cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return line;
        }
        if (i + std::size_t(len) > s.size())
            return line;
        for (int k = 1; k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((d & 0xC0) != 0x80)
                return line;
            cp = (cp << 6) | (d & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return line;
        i += std::size_t(len);
    }
    return 0;
}

// Calls `f(line, lineNumber)` for every line without its LF or CR LF end.
template <class F> void forEachLine(std::string_view text, F&& f) {
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        f(line, ++number);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return fields;
        line.remove_prefix(tab + 1);
    }
}

bool unescapeBuiltin(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i == in.size())
            return false;
        switch (in[i]) {
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

TBuiltinTableResult loadBuiltinTable(TMultiLang& ml, std::string_view tsvText,
                                     std::string_view langId) {
    TBuiltinTableResult r;
    tsvText = stripBom(tsvText);
    if (int bad = firstBadUtf8Line(tsvText)) {
        r.line = bad;
        r.error = "built-in table: text is not UTF-8";
        return r;
    }
    TIndividualLang texts;
    forEachLine(tsvText, [&](std::string_view line, int number) {
        if (r.line != 0 || line.empty())
            return;
        std::size_t tab = line.find('\t');
        std::string text;
        if (tab == std::string_view::npos || tab == 0) {
            r.line = number;
            r.error = "built-in table: a line needs a key, a tab and a text";
        } else if (!unescapeBuiltin(line.substr(tab + 1), text)) {
            r.line = number;
            r.error = "built-in table: unknown escape sequence";
        } else if (!texts.emplace(std::string(line.substr(0, tab)), std::move(text)).second) {
            r.line = number;
            r.error = "built-in table: key given twice: " + std::string(line.substr(0, tab));
        }
    });
    if (r.line != 0)
        return r;
    ml.addBuiltinTexts(langId, texts);
    r.ok = true;
    r.texts = texts.size();
    return r;
}

TTranslationImportResult parseTranslationTsv(std::string_view fileText, TLangDict& out) {
    TTranslationImportResult r;
    out.clear();
    fileText = stripBom(fileText);
    if (int bad = firstBadUtf8Line(fileText)) {
        r.error = "The translation file is not UTF-8 text (line " + std::to_string(bad) + ").";
        return r;
    }
    // Column i belongs to codes[i]; later code lines append to the list, so the columns keep
    // the codes of the first line.
    std::vector<std::string> codes;
    forEachLine(fileText, [&](std::string_view line, int) {
        if (line.substr(0, 2) == "//")
            return;
        std::vector<std::string_view> fields = splitTabs(line);
        if (fields.size() < 4)
            return;
        std::string_view key = fields[1];
        if (key == kTwoLetterCodesKey)
            for (std::size_t i = 2; i < fields.size(); ++i)
                codes.emplace_back(fields[i]);
        for (std::size_t i = 2; i < fields.size(); ++i) {
            std::size_t column = i - 2;
            // An empty code names no language: its column has nowhere to go.
            if (fields[i].empty() || column >= codes.size() || codes[column].empty())
                continue;
            TIndividualLang& lang = out[codes[column]];
            if (lang.emplace(std::string(key), std::string(fields[i])).second)
                ++r.textsAdded;
            else
                ++r.duplicatesIgnored;
        }
    });
    if (r.textsAdded == 0) {
        out.clear();
        r.error = "The translation file contains no translations: it needs a line with the "
                  "key \"two-letter-codes\" naming the language columns before the texts.";
        return r;
    }
    for (const std::string& code : codes)
        if (!code.empty() && out.count(code) &&
            std::find(r.languageCodes.begin(), r.languageCodes.end(), code) ==
                r.languageCodes.end())
            r.languageCodes.push_back(code);
    r.hasEnglish = out.count(std::string(kFallbackLanguage)) != 0;
    r.ok = true;
    return r;
}

TTranslationImportResult importTSVText(TMultiLang& ml, std::string_view fileText) {
    TLangDict dict;
    TTranslationImportResult r = parseTranslationTsv(fileText, dict);
    if (r.ok)
        ml.replaceLanguages(std::move(dict));
    return r;
}

TTranslationImportResult importTSV(TMultiLang& ml, const std::string& path) {
    TTranslationImportResult r;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        r.error = "Translation file not found: " + path;
        return r;
    }
    std::string bytes;
    try {
        bytes = sv::readFileBytes(path, kMaxTranslationFileBytes);
    } catch (const std::exception& e) {
        r.error = "The translation file cannot be read: " + std::string(e.what());
        return r;
    }
    return importTSVText(ml, bytes);
}

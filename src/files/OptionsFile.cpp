#include "files/OptionsFile.h"

#include "files/IniFile.h"
#include "files/ValueText.h"
#include "infra/FileIO.h"
#include "infra/NumberText.h"
#include "infra/Version.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <type_traits>
#include <variant>

void TSV_Options::SetUnitMode(TUnitMode mode) {
    FUnitMode = mode;
    FLengthFormatSettings = defaultLengthFormat(mode);
}

TAutoPitchOptions autoPitchOptions(const TSV_Options& options) {
    TAutoPitchOptions a;
    a.Steps = options.FAutoPitchSteps;
    a.Precision = options.FAutoPitchPrecision;
    a.StopGap = options.FAutoPitchStopGap;
    a.ForceFitLastPrick = options.FForceFitLastPrick;
    return a;
}

namespace {

std::string lowerAscii(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::vector<std::string> normalizeFontFamilies(std::vector<std::string> families) {
    std::erase_if(families, [](const std::string& f) { return f.empty() || f.front() == '@'; });
    std::stable_sort(
        families.begin(), families.end(),
        [](const std::string& a, const std::string& b) { return lowerAscii(a) < lowerAscii(b); });
    families.erase(std::unique(families.begin(), families.end(),
                               [](const std::string& a, const std::string& b) {
                                   return lowerAscii(a) == lowerAscii(b);
                               }),
                   families.end());
    return families;
}

std::string chooseDefaultFont(const std::string& current, const std::string& langId,
                              const std::vector<std::string>& families) {
    if (!current.empty())
        return current;
    if (langId == "ja")
        return "\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA"; // メイリオ
    if (std::find(families.begin(), families.end(), "Helvetica") != families.end())
        return "Helvetica";
    return "Arial";
}

std::string fontListChoice(const std::string& wanted, const std::vector<std::string>& families) {
    auto has = [&](const std::string& f) {
        return std::find(families.begin(), families.end(), f) != families.end();
    };
    if (has(wanted))
        return wanted;
    static const std::vector<std::string> latin = {"Liberation Sans", "Nimbus Sans", "Arimo",
                                                   "DejaVu Sans"};
    static const std::vector<std::string> japanese = {"Noto Sans CJK JP", "Noto Sans JP",
                                                      "IPAGothic", "Liberation Sans"};
    const bool isLatin = wanted.empty() || static_cast<unsigned char>(wanted.front()) < 0x80;
    const bool isJapaneseName = !isLatin || wanted.rfind("Yu Gothic", 0) == 0 ||
                                wanted.rfind("Meiryo", 0) == 0 || wanted.rfind("MS ", 0) == 0;
    for (const std::string& f : isJapaneseName ? japanese : latin)
        if (has(f))
            return f;
    return families.empty() ? std::string() : families.front();
}

namespace sv::options {

std::string boolValue(bool value) {
    return value ? "1" : "0";
}

std::string realValue(double value) {
    return formatGeneral(value, 15);
}

bool parseInt(std::string_view text, int& value) {
    int32_t v = 0;
    if (!parseIntText(text, v))
        return false;
    value = v;
    return true;
}

bool parseBool(std::string_view text, bool& value) {
    int v = 0;
    if (!parseInt(text, v))
        return false;
    value = v != 0;
    return true;
}

bool parseReal(std::string_view text, double& value) {
    std::string t(text);
    std::replace(t.begin(), t.end(), ',', '.');
    return parseRealText(t, value);
}

bool parseColor(std::string_view text, TAlphaColor& value) {
    std::string_view t = trimBlanks(text);
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    if (t.empty())
        return false;
    int64_t v = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || ptr != t.data() + t.size())
        return false;
    // Larger values would lose bits unseen; such a colour was never written by a program.
    if (v < int64_t(std::numeric_limits<int32_t>::min()) ||
        v > int64_t(std::numeric_limits<uint32_t>::max()))
        return false;
    value = TAlphaColor(uint32_t(v));
    return true;
}

} // namespace sv::options

namespace {

using namespace sv::options;

// Options files are a few kilobytes even with a long font list; anything this big is
// not one, and reading it whole would only waste memory.
constexpr uintmax_t kMaxOptionsFileBytes = uintmax_t(16) << 20;

// Reads keys with the current value as default and records the damaged ones.
class TReader {
public:
    TReader(const TIniFile& ini, TOptionsReadResult& result) : FIni(ini), FResult(result) {}

    void readBool(const char* section, const char* key, bool& target) {
        if (auto v = FIni.value(section, key)) {
            bool b = false;
            if (parseBool(*v, b))
                target = b;
            else
                damaged(section, key);
        }
    }
    // An integer within [lo, hi]; others keep the current value.
    void readInt(const char* section, const std::string& key, int& target, int lo, int hi) {
        if (auto v = FIni.value(section, key)) {
            int i = 0;
            if (parseInt(*v, i) && i >= lo && i <= hi)
                target = i;
            else
                damaged(section, key);
        }
    }
    // A real within [lo, hi]; the bounds are the ranges the program's boxes accept, so a
    // value outside could only come from damage or a hand edit and would, for some keys,
    // break the feature using it (a calibration of 0 divides by zero when printing).
    // The slack lets the float a box held, widened and written with 15 digits, back in.
    bool readReal(const std::string& section, const std::string& key, double& target, double lo,
                  double hi) {
        auto v = FIni.value(section, key);
        if (!v)
            return false;
        double d = 0;
        if (parseReal(*v, d) && d >= lo - 1e-6 * std::fabs(lo) && d <= hi + 1e-6 * std::fabs(hi)) {
            target = std::clamp(d, lo, hi);
            return true;
        }
        damaged(section, key);
        return false;
    }
    void readSingle(const std::string& section, const std::string& key, float& target, double lo,
                    double hi) {
        double d = target;
        if (readReal(section, key, d, lo, hi))
            target = float(d);
    }
    void readString(const char* section, const char* key, std::string& target) {
        if (auto v = FIni.value(section, key))
            target = *v;
    }
    void damaged(const std::string& section, const std::string& key) {
        FResult.DamagedKeys.push_back(section + "/" + key);
    }

private:
    const TIniFile& FIni;
    TOptionsReadResult& FResult;
};

constexpr double kFloatMax = double(std::numeric_limits<float>::max());

std::string palletSection(int i) {
    return "LinePallet" + std::to_string(i);
}

// --- the keys of the file ---
//
// One table names every single-value key the program owns: its section and key, the field
// it binds, the range a read value must lie in, and how it is read and written. Reading
// and writing both walk it, so a key cannot be read under one name and written under
// another, or be forgotten by one of them. Each field's default is its initializer in
// TSV_Options or TOptionsWindowValues: reading starts from the object's current values and
// keeps them for every key the file lacks or holds damaged. The table is in writing order,
// which is the order of sections and keys in a file written fresh. The line types'
// sections and the font list are not single keys and follow the table.

// The field a key binds, reached from the two objects the file fills.
using TField = std::variant<bool*, int*, float*, double*, std::string*, TUnitMode*>;

enum class TKeyForm {
    Plain,       // the field's own text form
    RoundedReal, // an int field, read as a real within the range and rounded
    AppVersion,  // read into the field; written as the running program's version
    FontFace,    // read into the field; written as the text tool's selected font
    WriteOnly,   // written, never read back
};

struct TOptionKey {
    const char* Section;
    const char* Key;
    TField (*Field)(TSV_Options&, TOptionsWindowValues&);
    // Numbers outside [Lo, Hi] are damage and keep the current value.
    double Lo = 0;
    double Hi = 0;
    TKeyForm Form = TKeyForm::Plain;
    // The key belongs to the window's controls: read and written only with window values.
    bool Window = false;
};

// Shorthands that keep the table one line per key.
#define SV_OPT(expr) [](TSV_Options& o, TOptionsWindowValues&) -> TField { return &o.expr; }
#define SV_WIN(expr) [](TSV_Options&, TOptionsWindowValues& w) -> TField { return &w.expr; }

const TOptionKey kOptionKeys[] = {
    {"Version", "AppVersion", SV_OPT(FLastVersion), 0, 0, TKeyForm::AppVersion},
    {"AutoSave", "UseAutoSave", SV_OPT(FUseAutoSave)},
    {"AutoPricking", "IsFixedPitchDefault", SV_OPT(FIsFixedPitchDefault)},
    {"AutoPitch", "ForceFitLastPrick", SV_OPT(FForceFitLastPrick)},
    {"AutoPitch", "AutoPitchSteps2", SV_OPT(FAutoPitchSteps), 1, 100},
    {"AutoPitch", "AutoPitchPrecision2", SV_OPT(FAutoPitchPrecision), 0.001, 0.1},
    {"AutoPitch", "AutoPitchStopGap", SV_OPT(FAutoPitchStopGap), 0.01, 1.0},
    {"Edit", "IncrementalSelectionMode", SV_OPT(FIncrementalSelectionMode)},
    {"Edit", "MentoriWithoutCtrl", SV_OPT(FMentoriWithoutCtrl)},
    // The export dialog's diameter box holds 0.01 to 3 mm.
    {"SVG", "DotRadius", SV_OPT(FExport.FSVGDotRadius), 0.005, 1.5},
    // Printing divides by the calibration: 0 must never come in.
    {"Print", "CalibrationX", SV_OPT(FPrintCalibration.X), 50, 150},
    {"Print", "CalibrationY", SV_OPT(FPrintCalibration.Y), 50, 150},
    {"BoxStitch", "Distance", SV_OPT(FBoxStitchDistance), 0.1, 1000},
    {"SVG", "AsDots", SV_OPT(FExport.FSVG_as_dots)},
    {"SVG", "WithTemplates", SV_OPT(FExport.FSVG_with_templates)},
    {"SVG", "WithTextShapes", SV_OPT(FExport.FSVG_with_text_shapes)},
    {"DXF", "InvertYOnDXFExport", SV_OPT(FExport.FDXFExportInvertY)},
    {"DXF", "UseR14", SV_OPT(FExport.FUseDXFR14)},
    {"Dimension", "LineType", SV_WIN(FDimensionLineType), 0, kLineTypeCount - 1, TKeyForm::Plain,
     true},
    {"Dimension", "Gap", SV_WIN(FDimensionGap), 0, kFloatMax, TKeyForm::Plain, true},
    {"Dimension", "FontSize", SV_WIN(FDimensionFontSize), 0.5, 200, TKeyForm::Plain, true},
    {"Dimension", "Precision", SV_WIN(FDimensionPrecision), 0, 6, TKeyForm::RoundedReal, true},
    {"Text", "FontFace", SV_OPT(FDefaultFont), 0, 0, TKeyForm::FontFace},
    {"Text", "FontSize", SV_WIN(FTextFontSize), 1, 100, TKeyForm::Plain, true},
    // The stitch display always starts off.
    {"Stitch", "ShowStitchPattern", SV_OPT(FShowStitchPattern), 0, 0, TKeyForm::WriteOnly},
    {"ZoomScroll", "ReverseMouseWheelZoomDirection", SV_OPT(FReverseMouseWheelZoomDirection)},
    {"ZoomScroll", "ReverseCursorKeyGridAreaMove", SV_OPT(FReverseCursorKeyGridAreaMove)},
    {"General", "LangID", SV_OPT(FLangID)},
    {"General", "PinSidebar", SV_OPT(FPinSideBar)},
    {"General", "Unit", SV_OPT(FUnitMode), 0, 1},
    {"General", "NewSet", SV_OPT(FNewPrickingIronsAdded)},
    {"Demo", "LoadAtStartup", SV_OPT(FLoadDemoProjectAtStartup)},
    {"Update", "CheckForUpdates", SV_OPT(FCheckForUpdates)},
    {"Update", "VersionsURL", SV_OPT(FVersionsURL)},
    {"Print", "PrintInColor", SV_OPT(FPrintInColor)},
    {"Print", "PrintRulerInside", SV_OPT(FPrintRulerInside)},
    {"Stitch", "ThreadThickness", SV_OPT(FStitchThickness), 1, 5},
    {"Notch", "NotchDepth", SV_OPT(FNotchDepth), 0, kFloatMax},
    {"Notch", "NotchAngle", SV_OPT(FNotchAngle), -kFloatMax, kFloatMax},
};

#undef SV_OPT
#undef SV_WIN

// Reads one key of the table into its field; a missing key leaves the field alone.
void readKey(TReader& r, const TOptionKey& k, TSV_Options& o, TOptionsWindowValues& w) {
    if (k.Form == TKeyForm::WriteOnly)
        return;
    std::visit(
        [&](auto* field) {
            using T = std::remove_pointer_t<decltype(field)>;
            if constexpr (std::is_same_v<T, bool>) {
                r.readBool(k.Section, k.Key, *field);
            } else if constexpr (std::is_same_v<T, std::string>) {
                r.readString(k.Section, k.Key, *field);
            } else if constexpr (std::is_same_v<T, float>) {
                r.readSingle(k.Section, k.Key, *field, k.Lo, k.Hi);
            } else if constexpr (std::is_same_v<T, double>) {
                r.readReal(k.Section, k.Key, *field, k.Lo, k.Hi);
            } else if constexpr (std::is_same_v<T, TUnitMode>) {
                int unit = int(*field);
                r.readInt(k.Section, k.Key, unit, int(k.Lo), int(k.Hi));
                *field = TUnitMode(unit);
            } else if (k.Form == TKeyForm::RoundedReal) {
                double d = *field;
                if (r.readReal(k.Section, k.Key, d, k.Lo, k.Hi))
                    *field = int(std::lround(d));
            } else {
                r.readInt(k.Section, k.Key, *field, int(k.Lo), int(k.Hi));
            }
        },
        k.Field(o, w));
}

// The text a key of the table is written with.
std::string keyText(const TOptionKey& k, TSV_Options& o, TOptionsWindowValues& w, bool withWindow) {
    if (k.Form == TKeyForm::AppVersion)
        return sv::kProductVersion;
    // With the window's values the text tool's selected font is saved ("" as Arial);
    // without them the font read at start goes back.
    if (k.Form == TKeyForm::FontFace && withWindow)
        return w.FSelectedFont.empty() ? std::string("Arial") : w.FSelectedFont;
    return std::visit(
        [](auto* field) -> std::string {
            using T = std::remove_pointer_t<decltype(field)>;
            if constexpr (std::is_same_v<T, bool>)
                return boolValue(*field);
            else if constexpr (std::is_same_v<T, std::string>)
                return *field;
            else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
                return realValue(*field);
            else
                return std::to_string(int(*field));
        },
        k.Field(o, w));
}

void readAll(const TIniFile& ini, TSV_Options& o, TLinePalette& palette,
             TOptionsWindowValues* window, TOptionsReadResult& result) {
    TReader r(ini, result);
    // Without window values their keys are not read; a scratch object stands in so every
    // entry binds somewhere.
    TOptionsWindowValues scratch;
    for (const TOptionKey& k : kOptionKeys)
        if (window || !k.Window)
            readKey(r, k, o, window ? *window : scratch);

    for (int i = 0; i < kLineTypeCount; ++i) {
        const std::string section = palletSection(i);
        if (!ini.hasSection(section))
            continue;
        TStoredLineType v = palette.storedValues(i);
        r.readSingle(section, "Thickness", v.Thickness, 0, kFloatMax);
        if (auto t = ini.value(section, "Color")) {
            if (!parseColor(*t, v.Color))
                r.damaged(section, "Color");
        }
        if (auto t = ini.value(section, "ColorW")) {
            if (!parseColor(*t, v.ColorW))
                r.damaged(section, "ColorW");
        }
        if (auto t = ini.value(section, "NotForPrint")) {
            bool b = false;
            if (parseBool(*t, b))
                v.NotForPrint = b;
            else
                r.damaged(section, "NotForPrint");
        }
        // An unknown pattern name keeps the line type's own pattern: the lines stay
        // drawn as they were rather than turning solid or invisible.
        if (auto t = ini.value(section, "Dash")) {
            if (auto d = sv::parseDashText(*t))
                v.Dash = *d;
            else
                r.damaged(section, "Dash");
        }
        palette.applyStoredValues(i, v);
    }
    palette.refreshCurrentValues();

    if (window) {
        bool requireReset = true;
        r.readBool("Font", "RequireReset", requireReset);
        if (requireReset) {
            window->FFontListNeedsRebuild = true;
        } else {
            int count = 0;
            r.readInt("Font", "count", count, 0, std::numeric_limits<int>::max());
            // No more names can be found than the section has lines: a count of two
            // billion must not keep start-up searching.
            const int bound = int(std::min<size_t>(size_t(count), ini.keyLineCount("Font")));
            std::vector<std::string> families;
            for (int i = 0; i < bound; ++i) {
                auto f = ini.value("Font", "family" + std::to_string(i));
                if (f && !f->empty())
                    families.push_back(*f);
            }
            window->FFontFamilies = std::move(families);
            window->FFontListNeedsRebuild = window->FFontFamilies.empty();
        }
    }

    o.SetUnitMode(o.FUnitMode);
}

} // namespace

TOptionsReadResult readOptionsFile(const std::string& path, TSV_Options& options,
                                   TLinePalette& palette, TOptionsWindowValues* window) {
    TOptionsReadResult result;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // Every default stays; the unit settings still need filling in.
        options.SetUnitMode(options.FUnitMode);
        return result;
    }
    result.FileFound = true;
    std::string bytes;
    try {
        const uintmax_t size = std::filesystem::file_size(path, ec);
        if (ec || size > kMaxOptionsFileBytes)
            throw sv::TFileError("not an options file");
        bytes = sv::readFileBytes(path, size_t(kMaxOptionsFileBytes));
    } catch (const sv::TFileError&) {
        result.FileUnusable = true;
        options.SetUnitMode(options.FUnitMode);
        return result;
    }
    TIniFile ini(bytes);
    readAll(ini, options, palette, window, result);
    return result;
}

std::string updatedOptionsText(std::string_view existing, const TSV_Options& o,
                               const TLinePalette& palette, const TOptionsWindowValues* window) {
    TIniFile ini(existing);
    auto setBool = [&](const std::string& s, const char* k, bool v) {
        ini.setValue(s, k, boolValue(v));
    };
    auto setReal = [&](const std::string& s, const char* k, double v) {
        ini.setValue(s, k, realValue(v));
    };

    // The table's bindings hand out fields to change; writing only reads them, from
    // copies, so the caller's objects stay const.
    TSV_Options options = o;
    TOptionsWindowValues windowValues = window ? *window : TOptionsWindowValues{};
    for (const TOptionKey& k : kOptionKeys)
        if (window || !k.Window)
            ini.setValue(k.Section, k.Key, keyText(k, options, windowValues, window != nullptr));

    for (int i = 0; i < kLineTypeCount; ++i) {
        const std::string section = palletSection(i);
        const TStoredLineType v = palette.storedValues(i);
        setReal(section, "Thickness", v.Thickness);
        ini.setValue(section, "Color", std::to_string(uint32_t(v.Color)));
        ini.setValue(section, "ColorW", std::to_string(uint32_t(v.ColorW)));
        ini.setValue(section, "Dash", sv::dashText(v.Dash));
        setBool(section, "NotForPrint", v.NotForPrint);
    }

    if (window) {
        setBool("Font", "RequireReset", false);
        const size_t count = window->FFontFamilies.size();
        ini.setValue("Font", "count", std::to_string(count));
        for (size_t i = 0; i < count; ++i)
            ini.setValue("Font", "family" + std::to_string(i), window->FFontFamilies[i]);
        // Names left over from a longer list are never read again; dropping them keeps
        // the file from carrying a stale list forever.
        for (const std::string& key : ini.keyNames("Font")) {
            if (key.size() <= 6 || lowerAscii(key.substr(0, 6)) != "family")
                continue;
            int index = 0;
            if (parseInt(key.substr(6), index) && index >= 0 && size_t(index) >= count &&
                std::to_string(index) == key.substr(6))
                ini.eraseKey("Font", key);
        }
    }
    return ini.text();
}

void writeOptionsFile(const std::string& path, const TSV_Options& options,
                      const TLinePalette& palette, const TOptionsWindowValues* window) {
    std::string existing;
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    if (exists) {
        const uintmax_t size = std::filesystem::file_size(path, ec);
        // A file far too big to be ours is replaced rather than kept: keeping it would
        // mean never saving the options again.
        if (ec || size <= kMaxOptionsFileBytes)
            existing = sv::readFileBytes(path, size_t(kMaxOptionsFileBytes));
    }
    std::string text = updatedOptionsText(existing, options, palette, window);
    if (exists && text == existing)
        return;
    sv::writeFileAtomically(path, text);
}

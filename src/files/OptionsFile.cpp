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

void readAll(const TIniFile& ini, TSV_Options& o, TLinePalette& palette,
             TOptionsWindowValues* window, TOptionsReadResult& result) {
    TReader r(ini, result);
    r.readBool("AutoSave", "UseAutoSave", o.FUseAutoSave);
    r.readBool("AutoPricking", "IsFixedPitchDefault", o.FIsFixedPitchDefault);
    r.readBool("AutoPitch", "ForceFitLastPrick", o.FForceFitLastPrick);
    r.readSingle("AutoPitch", "AutoPitchPrecision2", o.FAutoPitchPrecision, 0.001, 0.1);
    r.readSingle("AutoPitch", "AutoPitchStopGap", o.FAutoPitchStopGap, 0.01, 1.0);
    r.readInt("AutoPitch", "AutoPitchSteps2", o.FAutoPitchSteps, 1, 100);
    r.readBool("Edit", "IncrementalSelectionMode", o.FIncrementalSelectionMode);
    r.readBool("Edit", "MentoriWithoutCtrl", o.FMentoriWithoutCtrl);
    // The export dialog's diameter box holds 0.01 to 3 mm.
    r.readSingle("SVG", "DotRadius", o.FSVGDotRadius, 0.005, 1.5);
    {
        // Both read before either is stored, as a pair.
        float x = o.FPrintCalibration.X, y = o.FPrintCalibration.Y;
        r.readSingle("Print", "CalibrationX", x, 50, 150);
        r.readSingle("Print", "CalibrationY", y, 50, 150);
        o.FPrintCalibration = TPointF(x, y);
    }
    r.readSingle("BoxStitch", "Distance", o.FBoxStitchDistance, 0.1, 1000);
    r.readString("Version", "AppVersion", o.FLastVersion);

    if (window) {
        r.readInt("Dimension", "LineType", window->FDimensionLineType, 0, kLineTypeCount - 1);
        r.readReal("Dimension", "Gap", window->FDimensionGap, 0, kFloatMax);
        r.readReal("Dimension", "FontSize", window->FDimensionFontSize, 0.5, 200);
        double precision = window->FDimensionPrecision;
        if (r.readReal("Dimension", "Precision", precision, 0, 6))
            window->FDimensionPrecision = int(std::lround(precision));
    }
    r.readString("Text", "FontFace", o.FDefaultFont);
    if (window)
        r.readReal("Text", "FontSize", window->FTextFontSize, 1, 100);

    r.readBool("SVG", "AsDots", o.FSVG_as_dots);
    r.readBool("SVG", "WithTemplates", o.FSVG_with_templates);
    r.readBool("SVG", "WithTextShapes", o.FSVG_with_text_shapes);
    r.readBool("DXF", "InvertYOnDXFExport", o.FDXFExportInvertY);
    r.readBool("DXF", "UseR14", o.FUseDXFR14);
    // Stitch/ShowStitchPattern is not read: the stitch display always starts off.

    r.readBool("ZoomScroll", "ReverseMouseWheelZoomDirection", o.FReverseMouseWheelZoomDirection);
    r.readBool("ZoomScroll", "ReverseCursorKeyGridAreaMove", o.FReverseCursorKeyGridAreaMove);
    r.readBool("Print", "PrintInColor", o.FPrintInColor);
    r.readBool("Print", "PrintRulerInside", o.FPrintRulerInside);
    r.readSingle("Stitch", "ThreadThickness", o.FStitchThickness, 1, 5);
    r.readSingle("Notch", "NotchDepth", o.FNotchDepth, 0, kFloatMax);
    r.readSingle("Notch", "NotchAngle", o.FNotchAngle, -kFloatMax, kFloatMax);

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

    r.readString("General", "LangID", o.FLangID);
    r.readBool("General", "PinSidebar", o.FPinSideBar);
    r.readBool("Demo", "LoadAtStartup", o.FLoadDemoProjectAtStartup);
    int unit = int(o.FUnitMode);
    r.readInt("General", "Unit", unit, 0, 1);
    o.SetUnitMode(TUnitMode(unit));
    r.readBool("General", "NewSet", o.FNewPrickingIronsAdded);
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
    auto setBool = [&](const char* s, const char* k, bool v) { ini.setValue(s, k, boolValue(v)); };
    auto setReal = [&](const std::string& s, const char* k, double v) {
        ini.setValue(s, k, realValue(v));
    };

    ini.setValue("Version", "AppVersion", sv::kProductVersion);
    setBool("AutoSave", "UseAutoSave", o.FUseAutoSave);
    setBool("AutoPricking", "IsFixedPitchDefault", o.FIsFixedPitchDefault);
    setBool("AutoPitch", "ForceFitLastPrick", o.FForceFitLastPrick);
    ini.setValue("AutoPitch", "AutoPitchSteps2", std::to_string(o.FAutoPitchSteps));
    setReal("AutoPitch", "AutoPitchPrecision2", o.FAutoPitchPrecision);
    setReal("AutoPitch", "AutoPitchStopGap", o.FAutoPitchStopGap);
    setBool("Edit", "IncrementalSelectionMode", o.FIncrementalSelectionMode);
    setBool("Edit", "MentoriWithoutCtrl", o.FMentoriWithoutCtrl);
    setReal("SVG", "DotRadius", o.FSVGDotRadius);
    setReal("Print", "CalibrationX", o.FPrintCalibration.X);
    setReal("Print", "CalibrationY", o.FPrintCalibration.Y);
    setReal("BoxStitch", "Distance", o.FBoxStitchDistance);
    setBool("SVG", "AsDots", o.FSVG_as_dots);
    setBool("SVG", "WithTemplates", o.FSVG_with_templates);
    setBool("SVG", "WithTextShapes", o.FSVG_with_text_shapes);
    setBool("DXF", "InvertYOnDXFExport", o.FDXFExportInvertY);
    setBool("DXF", "UseR14", o.FUseDXFR14);
    if (window) {
        ini.setValue("Dimension", "LineType", std::to_string(window->FDimensionLineType));
        setReal("Dimension", "Gap", window->FDimensionGap);
        setReal("Dimension", "FontSize", window->FDimensionFontSize);
        ini.setValue("Dimension", "Precision", std::to_string(window->FDimensionPrecision));
        ini.setValue("Text", "FontFace",
                     window->FSelectedFont.empty() ? std::string("Arial") : window->FSelectedFont);
        setReal("Text", "FontSize", window->FTextFontSize);
    } else {
        ini.setValue("Text", "FontFace", o.FDefaultFont);
    }
    setBool("Stitch", "ShowStitchPattern", o.FShowStitchPattern);
    setBool("ZoomScroll", "ReverseMouseWheelZoomDirection", o.FReverseMouseWheelZoomDirection);
    setBool("ZoomScroll", "ReverseCursorKeyGridAreaMove", o.FReverseCursorKeyGridAreaMove);
    ini.setValue("General", "LangID", o.FLangID);
    setBool("General", "PinSidebar", o.FPinSideBar);
    ini.setValue("General", "Unit", std::to_string(int(o.FUnitMode)));
    setBool("Demo", "LoadAtStartup", o.FLoadDemoProjectAtStartup);
    setBool("Print", "PrintInColor", o.FPrintInColor);
    setBool("Print", "PrintRulerInside", o.FPrintRulerInside);
    setReal("Stitch", "ThreadThickness", o.FStitchThickness);
    setReal("Notch", "NotchDepth", o.FNotchDepth);
    setReal("Notch", "NotchAngle", o.FNotchAngle);

    for (int i = 0; i < kLineTypeCount; ++i) {
        const std::string section = palletSection(i);
        const TStoredLineType v = palette.storedValues(i);
        setReal(section, "Thickness", v.Thickness);
        ini.setValue(section, "Color", std::to_string(uint32_t(v.Color)));
        ini.setValue(section, "ColorW", std::to_string(uint32_t(v.ColorW)));
        ini.setValue(section, "Dash", sv::dashText(v.Dash));
        setBool(section.c_str(), "NotForPrint", v.NotForPrint);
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
    setBool("General", "NewSet", o.FNewPrickingIronsAdded);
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

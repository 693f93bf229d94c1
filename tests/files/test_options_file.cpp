#include "files/IniFile.h"
#include "files/OptionsDialogModel.h"
#include "files/OptionsFile.h"
#include "infra/FileIO.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kData = std::string(SORVIK_TEST_DATA_DIR) + "/options/";

// A private folder per test, removed afterwards.
class OptionsFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "sorvik_options_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        FDir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(FDir, ec);
    }
    std::string path(const char* name = "sv_options.ini") const { return (FDir / name).string(); }
    void writeText(const std::string& p, const std::string& text) const {
        sv::writeFileAtomically(p, text);
    }
    std::string readText(const std::string& p) const { return sv::readFileBytes(p); }

    fs::path FDir;
};

bool sameStored(const TStoredLineType& a, const TStoredLineType& b) {
    return a.Thickness == b.Thickness && a.Color == b.Color && a.ColorW == b.ColorW &&
           a.Dash == b.Dash && a.NotForPrint == b.NotForPrint;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

TSV_Options changedOptions() {
    TSV_Options o;
    o.FIsFixedPitchDefault = true;
    o.FUseAutoSave = true;
    o.FForceFitLastPrick = false;
    o.FIncrementalSelectionMode = true;
    o.FMentoriWithoutCtrl = false;
    o.FExport.FSVGDotRadius = 0.3f;
    o.FPrintCalibration = TPointF(98.7f, 101.3f);
    o.FBoxStitchDistance = 12.5f;
    o.FExport.FSVG_with_templates = true;
    o.FExport.FSVG_with_text_shapes = true;
    o.FExport.FSVG_as_dots = false;
    o.FLangID = "zh-cn";
    o.FAutoPitchStopGap = 0.33f;
    o.FAutoPitchSteps = 77;
    o.FAutoPitchPrecision = 0.017f;
    o.FLastVersion = "3.0.2"; // what the writer always stores
    o.FStitchThickness = 4.0f;
    o.FReverseMouseWheelZoomDirection = true;
    o.FReverseCursorKeyGridAreaMove = false;
    o.FExport.FDXFExportInvertY = false;
    o.FLoadDemoProjectAtStartup = false;
    o.FPinSideBar = false;
    o.FCheckForUpdates = false;
    o.FVersionsURL = "https://example.org/versions.txt";
    o.FDefaultFont = "Georgia";
    o.FPrintInColor = true;
    o.FNotchAngle = 60.0f;
    o.FNotchDepth = 1.25f;
    o.FExport.FUseDXFR14 = false;
    o.FPrintRulerInside = true;
    o.SetUnitMode(TUnitMode::umIN);
    o.FNewPrickingIronsAdded = true;
    return o;
}

TOptionsWindowValues changedWindow() {
    TOptionsWindowValues w;
    w.FDimensionLineType = 3;
    w.FDimensionGap = 1.27;
    w.FDimensionFontSize = 4.5;
    w.FDimensionPrecision = 3;
    w.FTextFontSize = 14;
    w.FSelectedFont = "Georgia";
    w.FFontFamilies = {"Arial", "Georgia", "Helvetica"};
    w.FFontListNeedsRebuild = false;
    return w;
}

TEST(Options, ConstructorDefaults) {
    TSV_Options o;
    EXPECT_FALSE(o.FIsFixedPitchDefault);
    EXPECT_FALSE(o.FUseAutoSave);
    EXPECT_TRUE(o.FForceFitLastPrick);
    EXPECT_TRUE(o.FMentoriWithoutCtrl);
    EXPECT_EQ(o.FExport.FSVGDotRadius, 0.5f);
    EXPECT_EQ(o.FPrintCalibration.X, 100.0f);
    EXPECT_EQ(o.FPrintCalibration.Y, 100.0f);
    EXPECT_EQ(o.FBoxStitchDistance, 100.0f);
    EXPECT_TRUE(o.FExport.FSVG_as_dots);
    EXPECT_EQ(o.FAutoPitchStopGap, 0.1f);
    EXPECT_EQ(o.FAutoPitchSteps, 50);
    EXPECT_EQ(o.FAutoPitchPrecision, 0.001f);
    EXPECT_EQ(o.FStitchColor, 0xFFFFFFFFu);
    EXPECT_EQ(o.FStitchThickness, 3.0f);
    EXPECT_EQ(o.FStitchOpacity, 1.0f);
    EXPECT_TRUE(o.FReverseCursorKeyGridAreaMove);
    EXPECT_TRUE(o.FExport.FDXFExportInvertY);
    EXPECT_EQ(o.FWhiteBGColor, 0xFFF8F8F8u);
    EXPECT_TRUE(o.FLoadDemoProjectAtStartup);
    EXPECT_TRUE(o.FPinSideBar);
    EXPECT_TRUE(o.FHighlightSnapTargets);
    EXPECT_EQ(o.FNotchAngle, 45.0f);
    EXPECT_EQ(o.FNotchDepth, 2.0f);
    EXPECT_TRUE(o.FExport.FUseDXFR14);
    EXPECT_EQ(o.FUnitMode, TUnitMode::umMM);
    EXPECT_EQ(o.FLengthFormatSettings, TLengthFormatSettings{});
    EXPECT_FALSE(o.FNewPrickingIronsAdded);
}

TEST(Options, SetUnitMode) {
    TSV_Options o;
    o.SetUnitMode(TUnitMode::umIN);
    EXPECT_EQ(o.FUnitMode, TUnitMode::umIN);
    EXPECT_EQ(
        o.FLengthFormatSettings,
        (TLengthFormatSettings{TUnitMode::umIN, TInchDisplayMode::idmHybrid, 6, 64, 2, 8, 4}));
    o.SetUnitMode(TUnitMode::umMM);
    EXPECT_EQ(
        o.FLengthFormatSettings,
        (TLengthFormatSettings{TUnitMode::umMM, TInchDisplayMode::idmHybrid, 6, 64, 2, 10, 5}));
}

TEST(Options, AutoPitchOptionsForTheStitchTool) {
    TSV_Options o = changedOptions();
    TAutoPitchOptions a = autoPitchOptions(o);
    EXPECT_EQ(a.Steps, 77);
    EXPECT_DOUBLE_EQ(a.Precision, double(0.017f));
    EXPECT_DOUBLE_EQ(a.StopGap, double(0.33f));
    EXPECT_FALSE(a.ForceFitLastPrick);
}

TEST_F(OptionsFileTest, MissingFileLeavesDefaults) {
    TSV_Options o;
    TLinePalette palette;
    TOptionsWindowValues w;
    TOptionsReadResult r = readOptionsFile(path(), o, palette, &w);
    EXPECT_FALSE(r.FileFound);
    TSV_Options expected;
    expected.SetUnitMode(TUnitMode::umMM);
    EXPECT_EQ(o, expected);
    EXPECT_EQ(palette.entries(), TLinePalette().entries());
    EXPECT_EQ(w, TOptionsWindowValues{});
}

TEST(OptionsValues, Forms) {
    using namespace sv::options;
    EXPECT_EQ(realValue(0.1f), "0.100000001490116");
    EXPECT_EQ(realValue(100.0f), "100");
    EXPECT_EQ(realValue(0.5), "0.5");
    EXPECT_EQ(boolValue(true), "1");
    EXPECT_EQ(boolValue(false), "0");
    bool b = false;
    EXPECT_TRUE(parseBool("7", b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(parseBool("true", b));
    EXPECT_FALSE(parseBool("1.0", b));
    double d = 0;
    EXPECT_TRUE(parseReal("0,5", d));
    EXPECT_EQ(d, 0.5);
    EXPECT_FALSE(parseReal("1,234,5", d));
    EXPECT_FALSE(parseReal("abc", d));
    TAlphaColor c = 0;
    EXPECT_TRUE(parseColor("4294967295", c));
    EXPECT_EQ(c, 0xFFFFFFFFu);
    EXPECT_TRUE(parseColor("-16777216", c));
    EXPECT_EQ(c, 0xFF000000u);
    EXPECT_FALSE(parseColor("4294967296", c));
    EXPECT_FALSE(parseColor("#FFFFFF", c));
}

TEST_F(OptionsFileTest, FreshFileHasSectionsInKeyOrder) {
    TSV_Options o;
    TLinePalette palette;
    TOptionsWindowValues w;
    writeOptionsFile(path(), o, palette, &w);
    const std::string text = readText(path());
    TIniFile ini(text);
    std::vector<std::string> expected = {
        "Version",    "AutoSave",  "AutoPricking", "AutoPitch", "Edit", "SVG",
        "Print",      "BoxStitch", "DXF",          "Dimension", "Text", "Stitch",
        "ZoomScroll", "General",   "Demo",         "Update",    "Notch"};
    for (int i = 0; i < kLineTypeCount; ++i)
        expected.push_back("LinePallet" + std::to_string(i));
    expected.push_back("Font");
    EXPECT_EQ(ini.sectionNames(), expected);
    EXPECT_EQ(ini.keyNames("General"),
              (std::vector<std::string>{"LangID", "PinSidebar", "Unit", "NewSet"}));
    EXPECT_EQ(ini.keyNames("Print"),
              (std::vector<std::string>{"CalibrationX", "CalibrationY", "PrintInColor",
                                        "PrintRulerInside"}));
    const std::vector<std::string> l = lines(text);
    ASSERT_GE(l.size(), 6u);
    EXPECT_EQ(l[0], "[Version]");
    EXPECT_EQ(l[1], "AppVersion=3.0.2");
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(ini.value("AutoPitch", "AutoPitchStopGap"), "0.100000001490116");
    EXPECT_EQ(ini.value("AutoPitch", "AutoPitchPrecision2"), "0.00100000004749745");
    EXPECT_EQ(ini.value("Print", "CalibrationX"), "100");
    EXPECT_EQ(ini.value("Stitch", "ShowStitchPattern"), "0");
    EXPECT_EQ(ini.value("Text", "FontFace"), "Arial");
    EXPECT_EQ(ini.value("Font", "RequireReset"), "0");
    EXPECT_EQ(ini.value("Font", "count"), "0");
    EXPECT_EQ(ini.value("LinePallet0", "Dash"), "Solid");
    const TStoredLineType v0 = palette.storedValues(0);
    EXPECT_EQ(ini.value("LinePallet0", "Color"), std::to_string(v0.Color));
    EXPECT_EQ(ini.value("LinePallet0", "ColorW"), std::to_string(v0.ColorW));
}

TEST_F(OptionsFileTest, RoundTripGivesSameValuesAndBytes) {
    const TSV_Options o = changedOptions();
    TLinePalette palette;
    palette.applyStoredValues(
        5, TStoredLineType{1.5f, 0xFFFF0000u, 0xFF0000FFu, TDashStyle::DashDot, true});
    palette.applyStoredValues(
        39, TStoredLineType{0.25f, 0x80112233u, 0x00000000u, TDashStyle::Custom, false});
    const TOptionsWindowValues w = changedWindow();
    writeOptionsFile(path(), o, palette, &w);
    const std::string first = readText(path());

    TSV_Options o2;
    TLinePalette palette2;
    TOptionsWindowValues w2;
    TOptionsReadResult r = readOptionsFile(path(), o2, palette2, &w2);
    EXPECT_TRUE(r.FileFound);
    EXPECT_TRUE(r.DamagedKeys.empty());
    EXPECT_EQ(o2, o);
    EXPECT_EQ(palette2.entries(), palette.entries());
    TOptionsWindowValues wExpected = w;
    wExpected.FSelectedFont = ""; // read into FDefaultFont instead
    EXPECT_EQ(w2, wExpected);

    w2.FSelectedFont = o2.FDefaultFont;
    writeOptionsFile(path(), o2, palette2, &w2);
    EXPECT_EQ(readText(path()), first);
    EXPECT_EQ(updatedOptionsText(first, o2, palette2, &w2), first);
}

TEST_F(OptionsFileTest, DecimalCommaFile) {
    TSV_Options o;
    TLinePalette palette;
    TOptionsWindowValues w;
    TOptionsReadResult r = readOptionsFile(kData + "decimal_comma.ini", o, palette, &w);
    EXPECT_TRUE(r.FileFound);
    EXPECT_TRUE(r.DamagedKeys.empty()) << r.DamagedKeys.front();
    EXPECT_EQ(o.FLastVersion, "3.0.1");
    EXPECT_TRUE(o.FUseAutoSave);
    EXPECT_TRUE(o.FIsFixedPitchDefault);
    EXPECT_FALSE(o.FForceFitLastPrick);
    EXPECT_EQ(o.FAutoPitchSteps, 70);
    EXPECT_EQ(o.FAutoPitchPrecision, 0.002f);
    EXPECT_EQ(o.FAutoPitchStopGap, 0.2f);
    EXPECT_EQ(o.FExport.FSVGDotRadius, 0.75f);
    EXPECT_FALSE(o.FExport.FSVG_as_dots);
    EXPECT_TRUE(o.FExport.FSVG_with_templates);
    EXPECT_TRUE(o.FExport.FSVG_with_text_shapes);
    EXPECT_EQ(o.FPrintCalibration.X, 99.5f);
    EXPECT_EQ(o.FPrintCalibration.Y, 101.25f);
    EXPECT_TRUE(o.FPrintInColor);
    EXPECT_TRUE(o.FPrintRulerInside);
    EXPECT_EQ(o.FBoxStitchDistance, 12.5f);
    EXPECT_FALSE(o.FExport.FDXFExportInvertY);
    EXPECT_FALSE(o.FExport.FUseDXFR14);
    EXPECT_EQ(w.FDimensionLineType, 12);
    EXPECT_EQ(w.FDimensionGap, 1.5);
    EXPECT_EQ(w.FDimensionFontSize, 3.5);
    EXPECT_EQ(w.FDimensionPrecision, 2);
    EXPECT_EQ(o.FDefaultFont, "Georgia");
    EXPECT_EQ(w.FTextFontSize, 12.5);
    EXPECT_FALSE(o.FShowStitchPattern); // the stitch display always starts off
    EXPECT_EQ(o.FStitchThickness, 2.5f);
    EXPECT_TRUE(o.FReverseMouseWheelZoomDirection);
    EXPECT_FALSE(o.FReverseCursorKeyGridAreaMove);
    EXPECT_EQ(o.FLangID, "de");
    EXPECT_FALSE(o.FPinSideBar);
    EXPECT_EQ(o.FUnitMode, TUnitMode::umIN);
    EXPECT_EQ(o.FLengthFormatSettings.LargeTickInterval, 8);
    EXPECT_TRUE(o.FNewPrickingIronsAdded);
    EXPECT_FALSE(o.FLoadDemoProjectAtStartup);
    EXPECT_EQ(o.FNotchDepth, 3.25f);
    EXPECT_EQ(o.FNotchAngle, 30.5f);
    const TStoredLineType v = palette.storedValues(5);
    EXPECT_EQ(v.Thickness, 1.5f);
    EXPECT_EQ(v.Color, 0xFFFF0000u);
    EXPECT_EQ(v.ColorW, 0xFF0000FFu);
    EXPECT_EQ(v.Dash, TDashStyle::DashDot);
    EXPECT_TRUE(v.NotForPrint);
    EXPECT_TRUE(sameStored(palette.storedValues(4), TLinePalette().storedValues(4)));
    EXPECT_FALSE(w.FFontListNeedsRebuild);
    EXPECT_EQ(w.FFontFamilies, (std::vector<std::string>{"Arial", "Georgia"}));

    // Writing it back uses "." and leaves no comma behind in the keys it owns.
    w.FSelectedFont = o.FDefaultFont;
    const std::string text =
        updatedOptionsText(readText(kData + "decimal_comma.ini"), o, palette, &w);
    TIniFile ini(text);
    EXPECT_EQ(ini.value("Print", "CalibrationX"), "99.5");
    EXPECT_EQ(ini.value("Dimension", "Gap"), "1.5");
    EXPECT_EQ(ini.value("Font", "count"), "2");
    EXPECT_FALSE(ini.hasKey("Font", "family2"));
}

TEST_F(OptionsFileTest, InPlaceUpdateKeepsUnknownSectionsKeysAndOrder) {
    const std::string original = readText(kData + "unknown_sections.ini");
    const std::string p = path();
    writeText(p, original);

    TSV_Options o;
    TLinePalette palette;
    TOptionsReadResult r = readOptionsFile(p, o, palette);
    EXPECT_TRUE(r.DamagedKeys.empty());
    EXPECT_TRUE(o.FUseAutoSave);
    EXPECT_TRUE(o.FIncrementalSelectionMode);
    EXPECT_FALSE(o.FMentoriWithoutCtrl);
    EXPECT_EQ(o.FLangID, "ja");

    o.FMentoriWithoutCtrl = true; // one value the user changed
    writeOptionsFile(p, o, palette);
    const std::string text = readText(p);
    const std::vector<std::string> before = lines(original);
    std::vector<std::string> after = lines(text);

    // Every original line is still there, in its order, with only the changed value
    // rewritten; new lines were only added.
    std::vector<std::string> expectedBefore = before;
    for (std::string& l : expectedBefore)
        if (l == "MentoriWithoutCtrl=0")
            l = "MentoriWithoutCtrl=1";
    size_t j = 0;
    for (const std::string& l : after)
        if (j < expectedBefore.size() && l == expectedBefore[j])
            ++j;
    EXPECT_EQ(j, expectedBefore.size()) << "first missing: " << expectedBefore[j];
    EXPECT_EQ(after[0], "; Sorvik options, edited by hand");

    TIniFile ini(text);
    const std::vector<std::string> sections = ini.sectionNames();
    ASSERT_GE(sections.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(sections.begin(), sections.begin() + 7),
              (std::vector<std::string>{"Version", "Plugins", "autosave", "Edit", "Window",
                                        "General", "AutoPricking"}));
    EXPECT_EQ(ini.keyNames("Plugins"), (std::vector<std::string>{"Enabled", "Path"}));
    EXPECT_EQ(ini.value("Plugins", "Path"), "C:\\Tools\\plug");
    EXPECT_EQ(ini.keyNames("AutoSave"), (std::vector<std::string>{"useautosave", "RememberMe"}));
    EXPECT_EQ(ini.keyNames("Window"), (std::vector<std::string>{"Left", "Top"}));
    EXPECT_EQ(ini.keyNames("General"),
              (std::vector<std::string>{"LangID", "Unit", "PinSidebar", "NewSet"}));
    // Without window values the keys the window owns are not written.
    EXPECT_FALSE(ini.hasSection("Dimension"));
    EXPECT_FALSE(ini.hasSection("Font"));

    // Nothing changed since: the file is left as it is.
    const auto stamp = fs::last_write_time(p);
    writeOptionsFile(p, o, palette);
    EXPECT_EQ(readText(p), text);
    EXPECT_EQ(fs::last_write_time(p), stamp);
}

TEST_F(OptionsFileTest, WritingWithoutWindowValuesKeepsTheirKeys) {
    const std::string p = path();
    writeText(p, "[Dimension]\r\nLineType=22\r\n[Font]\r\nRequireReset=0\r\ncount=1\r\n"
                 "family0=Verdana\r\n");
    TSV_Options o;
    TLinePalette palette;
    writeOptionsFile(p, o, palette);
    TIniFile ini(readText(p));
    EXPECT_EQ(ini.value("Dimension", "LineType"), "22");
    EXPECT_EQ(ini.value("Font", "family0"), "Verdana");
}

// Reading and writing walk one table of keys. Every key a write produces (other than the
// line types' and the font list's) binds a field that reading fills: dropping any one of
// them from a written file must change what is read. With the round trip above, which
// reads back exactly what was written, this holds for every option: changedOptions and
// changedWindow give every bound field a value other than its default.
TEST_F(OptionsFileTest, EveryWrittenKeyIsReadBack) {
    const TSV_Options o = changedOptions();
    const TLinePalette palette;
    const TOptionsWindowValues w = changedWindow();
    const std::string full = updatedOptionsText("", o, palette, &w);
    const std::string p = path();
    auto readBack = [&](const std::string& text) {
        writeText(p, text);
        TSV_Options read;
        TLinePalette readPalette;
        TOptionsWindowValues readWindow;
        EXPECT_TRUE(readOptionsFile(p, read, readPalette, &readWindow).DamagedKeys.empty());
        return std::pair{read, readWindow};
    };
    const auto all = readBack(full);

    const TIniFile ini(full);
    int keys = 0;
    for (const std::string& section : ini.sectionNames()) {
        if (section.rfind("LinePallet", 0) == 0 || section == "Font")
            continue;
        for (const std::string& key : ini.keyNames(section)) {
            // Written for the user's eyes only: the stitch display always starts off.
            if (section == "Stitch" && key == "ShowStitchPattern")
                continue;
            TIniFile without(full);
            ASSERT_TRUE(without.eraseKey(section, key));
            EXPECT_NE(readBack(without.text()), all) << section << "/" << key;
            ++keys;
        }
    }
    EXPECT_EQ(keys, 38);
}

// Keys and sections this program does not own stay where they are when the file is
// written with every value, the window's included; only the owned values change and new
// keys are added after a section's last key.
TEST_F(OptionsFileTest, ForeignKeysAndSectionsStayInPlace) {
    const std::string original = "; kept at the top\r\n"
                                 "[General]\r\n"
                                 "Theme=dark\r\n"
                                 "LangID=en\r\n"
                                 "[Mystery]\r\n"
                                 "; a section another version added\r\n"
                                 "A=1\r\n"
                                 "[Dimension]\r\n"
                                 "Gap=9\r\n"
                                 "Style=round\r\n"
                                 "[Font]\r\n"
                                 "Source=system\r\n";
    TSV_Options o = changedOptions();
    o.FLangID = "en";
    const TLinePalette palette;
    const TOptionsWindowValues w = changedWindow();
    const std::string text = updatedOptionsText(original, o, palette, &w);

    std::vector<std::string> expected = lines(original);
    for (std::string& l : expected)
        if (l == "Gap=9")
            l = "Gap=1.27";
    size_t j = 0;
    for (const std::string& l : lines(text))
        if (j < expected.size() && l == expected[j])
            ++j;
    EXPECT_EQ(j, expected.size()) << "first missing: " << expected[j];

    const TIniFile ini(text);
    const std::vector<std::string> sections = ini.sectionNames();
    ASSERT_GE(sections.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(sections.begin(), sections.begin() + 4),
              (std::vector<std::string>{"General", "Mystery", "Dimension", "Font"}));
    EXPECT_EQ(ini.keyNames("Mystery"), std::vector<std::string>{"A"});
    EXPECT_EQ(ini.keyNames("General"),
              (std::vector<std::string>{"Theme", "LangID", "PinSidebar", "Unit", "NewSet"}));
    EXPECT_EQ(ini.keyNames("Dimension"),
              (std::vector<std::string>{"Gap", "Style", "LineType", "FontSize", "Precision"}));
    EXPECT_EQ(ini.value("Font", "Source"), "system");
    // Written again, nothing moves.
    EXPECT_EQ(updatedOptionsText(text, o, palette, &w), text);
}

struct TDamageCase {
    const char* Name;
    const char* Section;
    const char* Key;
    const char* Value;
};

class OptionsDamage : public OptionsFileTest, public testing::WithParamInterface<TDamageCase> {};

// Every damaged value keeps what was there and is reported; a good key in the same file
// still loads.
TEST_P(OptionsDamage, KeepsPreviousValueAndLoadsTheRest) {
    const TDamageCase& c = GetParam();
    const std::string p = path();
    writeText(p, std::string("[") + c.Section + "]\r\n" + c.Key + "=" + c.Value +
                     "\r\n[General]\r\nLangID=fr\r\n");
    TSV_Options o;
    TLinePalette palette;
    TOptionsWindowValues w;
    TOptionsReadResult r = readOptionsFile(p, o, palette, &w);
    EXPECT_EQ(o.FLangID, "fr");
    o.FLangID.clear();
    TSV_Options expected;
    expected.SetUnitMode(TUnitMode::umMM);
    EXPECT_EQ(o, expected);
    EXPECT_EQ(palette.entries(), TLinePalette().entries());
    EXPECT_EQ(w, TOptionsWindowValues{});
    ASSERT_EQ(r.DamagedKeys.size(), 1u);
    EXPECT_EQ(r.DamagedKeys[0], std::string(c.Section) + "/" + c.Key);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsDamage,
    testing::Values(TDamageCase{"BoolText", "AutoSave", "UseAutoSave", "yes"},
                    TDamageCase{"BoolFraction", "Edit", "MentoriWithoutCtrl", "0.0"},
                    TDamageCase{"IntText", "AutoPitch", "AutoPitchSteps2", "many"},
                    TDamageCase{"StepsZero", "AutoPitch", "AutoPitchSteps2", "0"},
                    TDamageCase{"StepsHuge", "AutoPitch", "AutoPitchSteps2", "99999999999"},
                    TDamageCase{"RealText", "AutoPitch", "AutoPitchStopGap", "abc"},
                    TDamageCase{"RealTwoCommas", "AutoPitch", "AutoPitchPrecision2", "0,0,1"},
                    TDamageCase{"PrecisionZero", "AutoPitch", "AutoPitchPrecision2", "0"},
                    TDamageCase{"RealNan", "SVG", "DotRadius", "NAN"},
                    TDamageCase{"RealInf", "BoxStitch", "Distance", "1e999"},
                    TDamageCase{"CalibrationZero", "Print", "CalibrationX", "0"},
                    TDamageCase{"CalibrationNegative", "Print", "CalibrationY", "-100"},
                    TDamageCase{"ThreadTooThick", "Stitch", "ThreadThickness", "50"},
                    TDamageCase{"NotchDepthNegative", "Notch", "NotchDepth", "-1"},
                    TDamageCase{"UnitOther", "General", "Unit", "7"},
                    TDamageCase{"DimensionLineType", "Dimension", "LineType", "40"},
                    TDamageCase{"DimensionPrecision", "Dimension", "Precision", "9"},
                    TDamageCase{"TextFontSize", "Text", "FontSize", "0"},
                    TDamageCase{"PalletThickness", "LinePallet3", "Thickness", "x"},
                    TDamageCase{"PalletColor", "LinePallet3", "Color", "red"},
                    TDamageCase{"PalletColorTooBig", "LinePallet3", "ColorW", "99999999999"},
                    TDamageCase{"PalletDash", "LinePallet3", "Dash", "Wavy"},
                    TDamageCase{"PalletNotForPrint", "LinePallet3", "NotForPrint", "maybe"}),
    [](const testing::TestParamInfo<TDamageCase>& p) { return std::string(p.param.Name); });

TEST_F(OptionsFileTest, ReadingKeepsCurrentValuesForMissingKeys) {
    const std::string p = path();
    writeText(p, "[AutoSave]\r\nUseAutoSave=0\r\n");
    TSV_Options o = changedOptions();
    TLinePalette palette;
    readOptionsFile(p, o, palette);
    TSV_Options expected = changedOptions();
    expected.FUseAutoSave = false;
    EXPECT_EQ(o, expected);
}

TEST_F(OptionsFileTest, PaletteSectionsAndCurrentValues) {
    const std::string p = path();
    writeText(p, "[LinePallet0]\r\nThickness=4,5\r\nColor=4278255360\r\nDash=dot\r\n"
                 "[linepallet39]\r\nNotForPrint=1\r\n[LinePallet40]\r\nThickness=9\r\n"
                 "[LinePallet07]\r\nThickness=9\r\n");
    TSV_Options o;
    TLinePalette palette;
    palette.selectLineType(0);
    readOptionsFile(p, o, palette);
    TStoredLineType v0 = palette.storedValues(0);
    EXPECT_EQ(v0.Thickness, 4.5f);
    EXPECT_EQ(v0.Color, 0xFF00FF00u);
    EXPECT_EQ(v0.Dash, TDashStyle::Dot);
    EXPECT_EQ(v0.ColorW, TLinePalette().storedValues(0).ColorW);
    EXPECT_TRUE(palette.storedValues(39).NotForPrint);
    // "LinePallet07" is not the section of index 7: indexes have no leading zeros.
    EXPECT_TRUE(sameStored(palette.storedValues(7), TLinePalette().storedValues(7)));
    // New shapes take the loaded values of the current line type.
    EXPECT_EQ(palette.currentThickness(), 4.5f);
    EXPECT_EQ(palette.currentDash(), TDashStyle::Dot);
}

TEST_F(OptionsFileTest, FontList) {
    struct TCase {
        const char* Text;
        bool Rebuild;
        std::vector<std::string> Families;
    };
    const TCase cases[] = {
        {"[General]\r\nLangID=en\r\n", true, {"Keep"}},
        {"[Font]\r\nRequireReset=1\r\ncount=1\r\nfamily0=A\r\n", true, {"Keep"}},
        {"[Font]\r\nRequireReset=0\r\ncount=0\r\n", true, {}},
        {"[Font]\r\nRequireReset=0\r\ncount=3\r\nfamily2=C\r\nfamily0=A\r\n", false, {"A", "C"}},
        {"[Font]\r\nRequireReset=0\r\ncount=2000000000\r\nfamily0=A\r\n", false, {"A"}},
        {"[Font]\r\nRequireReset=0\r\ncount=-4\r\nfamily0=A\r\n", true, {}},
    };
    for (const TCase& c : cases) {
        const std::string p = path();
        writeText(p, c.Text);
        TSV_Options o;
        TLinePalette palette;
        TOptionsWindowValues w;
        w.FFontFamilies = {"Keep"};
        readOptionsFile(p, o, palette, &w);
        EXPECT_EQ(w.FFontListNeedsRebuild, c.Rebuild) << c.Text;
        EXPECT_EQ(w.FFontFamilies, c.Families) << c.Text;
    }
}

TEST_F(OptionsFileTest, SavedFontListReplacesLongerOne) {
    const std::string p = path();
    writeText(p, "[Font]\r\nRequireReset=1\r\ncount=3\r\nfamily0=A\r\nfamily1=B\r\nfamily2=C\r\n"
                 "familyNote=kept\r\n");
    TSV_Options o;
    TLinePalette palette;
    TOptionsWindowValues w;
    w.FFontFamilies = {"X"};
    writeOptionsFile(p, o, palette, &w);
    TIniFile ini(readText(p));
    EXPECT_EQ(ini.keyNames("Font"),
              (std::vector<std::string>{"RequireReset", "count", "family0", "familyNote"}));
    EXPECT_EQ(ini.value("Font", "RequireReset"), "0");
    EXPECT_EQ(ini.value("Font", "family0"), "X");
}

TEST(FontFamilies, NormalizeAndChooseDefault) {
    EXPECT_EQ(normalizeFontFamilies({"b", "@MS Gothic", "A", "B", "", "a"}),
              (std::vector<std::string>{"A", "b"}));
    EXPECT_EQ(chooseDefaultFont("Georgia", "ja", {}), "Georgia");
    EXPECT_EQ(chooseDefaultFont("", "ja", {}), "\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA");
    EXPECT_EQ(chooseDefaultFont("", "en", {"Arial", "Helvetica"}), "Helvetica");
    EXPECT_EQ(chooseDefaultFont("", "en", {"Verdana"}), "Arial");
    // The list's entry texts start in: the wanted family, else its stand-in, else the first.
    EXPECT_EQ(fontListChoice("Arial", {"Arial", "Liberation Sans"}), "Arial");
    EXPECT_EQ(fontListChoice("Arial", {"C059", "DejaVu Sans", "Liberation Sans"}),
              "Liberation Sans");
    EXPECT_EQ(fontListChoice("\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA",
                             {"DejaVu Sans", "Noto Sans CJK JP"}),
              "Noto Sans CJK JP");
    EXPECT_EQ(fontListChoice("Yu Gothic UI", {"Noto Sans JP", "Liberation Sans"}), "Noto Sans JP");
    EXPECT_EQ(fontListChoice("Arial", {"C059", "Z003"}), "C059");
    EXPECT_EQ(fontListChoice("Arial", {}), "");
}

TEST_F(OptionsFileTest, GarbageFilesNeverCrash) {
    std::string bin;
    for (int i = 0; i < 5000; ++i)
        bin += char((i * 37 + 11) % 256);
    const std::string texts[] = {bin, "[General\r\nLangID=xx\r\n", std::string(3, '\0'),
                                 "[AutoSave]\r\nUseAutoSave=" + std::string(100000, '9')};
    for (const std::string& t : texts) {
        const std::string p = path();
        writeText(p, t);
        TSV_Options o;
        TLinePalette palette;
        TOptionsWindowValues w;
        readOptionsFile(p, o, palette, &w);
        EXPECT_EQ(o.FLangID, "");
        EXPECT_FALSE(o.FUseAutoSave);
        writeOptionsFile(p, o, palette, &w);
        TSV_Options back;
        TLinePalette palette2;
        EXPECT_TRUE(readOptionsFile(p, back, palette2).DamagedKeys.empty());
        o.FLastVersion = "3.0.2"; // the writer always stores the running version
        o.FDefaultFont = "Arial"; // no font selected in the list is saved as Arial
        EXPECT_EQ(back, o);
    }
}

TEST_F(OptionsFileTest, UnusableFile) {
    // A folder where the file should be: nothing read, writing reports the failure.
    const std::string p = path();
    fs::create_directory(p);
    TSV_Options o;
    TLinePalette palette;
    TOptionsReadResult r = readOptionsFile(p, o, palette);
    EXPECT_TRUE(r.FileFound);
    EXPECT_TRUE(r.FileUnusable);
    EXPECT_EQ(o.FLengthFormatSettings.LargeTickInterval, 10);
    EXPECT_THROW(writeOptionsFile(p, o, palette), sv::TFileError);
}

TEST_F(OptionsFileTest, OversizedFileIsReplaced) {
    const std::string p = path();
    writeText(p, "[General]\r\nLangID=fr\r\n; " + std::string((size_t(16) << 20) + 10, 'x'));
    TSV_Options o;
    TLinePalette palette;
    EXPECT_TRUE(readOptionsFile(p, o, palette).FileUnusable);
    EXPECT_EQ(o.FLangID, "");
    writeOptionsFile(p, o, palette);
    EXPECT_LT(fs::file_size(p), size_t(1) << 20);
    EXPECT_TRUE(readOptionsFile(p, o, palette).DamagedKeys.empty());
}

TEST(OptionsDialogModel, LoadAndStoreEveryControl) {
    const TSV_Options o = changedOptions();
    TOptionsDialogModel m;
    m.loadFrom(o);
    EXPECT_TRUE(m.rbAutoPitchFixed);
    EXPECT_FALSE(m.rbAutoPitchAuto());
    EXPECT_FALSE(m.chkForceFitLastPrick);
    EXPECT_DOUBLE_EQ(m.nbOP_AutoPitchPrecision, double(0.017f));
    EXPECT_EQ(m.nbOP_AutoPitchSteps, 77);
    EXPECT_DOUBLE_EQ(m.nbOP_AutoPitchGapAllowance, double(0.33f));
    EXPECT_TRUE(m.chkUseAutoSave);
    EXPECT_TRUE(m.chkIncrementalSelection);
    EXPECT_FALSE(m.chkMentoriWithoutCtrl);
    EXPECT_DOUBLE_EQ(m.nbPrintCalibrationX, double(98.7f));
    EXPECT_DOUBLE_EQ(m.nbPrintCalibrationY, double(101.3f));
    EXPECT_EQ(m.boxUnit(), TUnitMode::umIN);
    EXPECT_DOUBLE_EQ(m.nbBoxStitchDistance, 12.5 / 25.4);
    EXPECT_EQ(m.boxStitchDistanceUnitLabel(), "in");
    EXPECT_EQ(TOptionsDialogModel::autoPitchUnitLabel(), "mm");
    EXPECT_TRUE(m.chkOP_ReverseZoomDirection);
    EXPECT_FALSE(m.chkOP_ReverseKeyboardPanDirection);
    EXPECT_TRUE(m.rbUnitModeImperial);

    // OK without touching anything gives back the same options.
    TSV_Options back = o;
    EXPECT_FALSE(m.storeTo(back));
    EXPECT_EQ(back, o);
}

TEST(OptionsDialogModel, ChangingUnitKeepsMillimetresAndConvertsNextTime) {
    TSV_Options o;
    o.SetUnitMode(TUnitMode::umMM);
    o.FBoxStitchDistance = 25.4f;
    TOptionsDialogModel m;
    m.loadFrom(o);
    EXPECT_EQ(m.nbBoxStitchDistance, double(25.4f));
    m.rbUnitModeImperial = true;
    EXPECT_TRUE(m.storeTo(o));
    EXPECT_EQ(o.FUnitMode, TUnitMode::umIN);
    EXPECT_EQ(o.FLengthFormatSettings.LargeTickInterval, 8);
    EXPECT_EQ(o.FBoxStitchDistance, 25.4f);
    m.loadFrom(o);
    EXPECT_NEAR(m.nbBoxStitchDistance, 1.0, 1e-6);
    m.setBoxStitchDistance(2);
    m.storeTo(o);
    EXPECT_FLOAT_EQ(o.FBoxStitchDistance, 50.8f);
}

TEST(OptionsDialogModel, BoxesHoldTheirRanges) {
    struct TCase {
        TOptionsDialogModel::TBox Box;
        const char* Text;
        bool Accepted;
        double Expected;
    };
    using B = TOptionsDialogModel::TBox;
    const TCase cases[] = {
        {B::AutoPitchPrecision, "0.0001", true, 0.001},
        {B::AutoPitchPrecision, "1/20", true, 0.05},
        {B::AutoPitchPrecision, "5", true, 0.1},
        {B::AutoPitchSteps, "0", true, 1},
        {B::AutoPitchSteps, "1000", true, 100},
        {B::AutoPitchSteps, "12.6", true, 12.6},
        {B::AutoPitchGapAllowance, "0", true, 0.01},
        {B::AutoPitchGapAllowance, "2", true, 1.0},
        {B::PrintCalibrationX, "10", true, 50},
        {B::PrintCalibrationY, "99+1.5", true, 100.5},
        {B::PrintCalibrationY, "200", true, 150},
        {B::BoxStitchDistance, "0", true, 0.1},
        {B::BoxStitchDistance, "5000", true, 1000},
        {B::BoxStitchDistance, "abc", false, 100},
        {B::PrintCalibrationX, "", false, 100},
    };
    for (const TCase& c : cases) {
        TOptionsDialogModel m;
        m.loadFrom(TSV_Options{});
        EXPECT_EQ(m.setBoxText(c.Box, c.Text), c.Accepted) << c.Text;
        double v = 0;
        switch (c.Box) {
        case B::AutoPitchPrecision:
            v = m.nbOP_AutoPitchPrecision;
            break;
        case B::AutoPitchSteps:
            v = m.nbOP_AutoPitchSteps;
            break;
        case B::AutoPitchGapAllowance:
            v = m.nbOP_AutoPitchGapAllowance;
            break;
        case B::PrintCalibrationX:
            v = m.nbPrintCalibrationX;
            break;
        case B::PrintCalibrationY:
            v = m.nbPrintCalibrationY;
            break;
        case B::BoxStitchDistance:
            v = m.nbBoxStitchDistance;
            break;
        }
        EXPECT_NEAR(v, c.Expected, 1e-9) << c.Text;
    }
    // The trial count is rounded when stored.
    TOptionsDialogModel m;
    m.setAutoPitchSteps(12.6);
    TSV_Options o;
    m.storeTo(o);
    EXPECT_EQ(o.FAutoPitchSteps, 13);
}

TEST(OptionsDialogModel, DivisionByZeroIsRefused) {
    TOptionsDialogModel m;
    EXPECT_FALSE(m.setBoxText(TOptionsDialogModel::TBox::PrintCalibrationX, "1/0"));
    EXPECT_EQ(m.nbPrintCalibrationX, 100);
}

} // namespace

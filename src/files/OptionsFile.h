#pragma once

#include "document/LinePalette.h"
#include "files/ExportSettings.h"
#include "infra/LengthUnits.h"
#include "model/Geometry.h"
#include "stitching/HoleLaying.h"

#include <string>
#include <string_view>
#include <vector>

// The user's preferences and the options file "sv_options.ini" that keeps them between
// runs. The file is read once at start-up and written once at exit; it is an INI text the
// user may edit, so reading forgives what it can (decimal commas, damaged values) and
// writing changes only the keys this program owns, leaving everything else in place.

// The preferences: one object for the whole run, owned by the editing session
// (TSV_Editor::FOptions). The session's commands, the view and the window read their
// settings from it rather than keeping copies, so the options dialog, the option tabs and
// the options file all change and see the same values. Plain fields, F-prefixed, in the
// order the program has always declared them; the initializers are what a first start
// uses, and reading the file keeps them for every key the file lacks.
class TSV_Options {
public:
    TSV_Options() = default;

    bool FIsFixedPitchDefault = false; // false: auto pitch adjustment
    bool FUseAutoSave = false;
    bool FForceFitLastPrick = true;
    bool FIncrementalSelectionMode = false;
    bool FMentoriWithoutCtrl = true;
    TExportSettings FExport; // the export dialog's choices (sections SVG and DXF)
    TPointF FPrintCalibration = {100.0f, 100.0f}; // mm printed for 100 mm, X and Y
    float FBoxStitchDistance = 100.0f;            // mm
    std::string FLangID;            // as read; the window puts the language in use here
    float FAutoPitchStopGap = 0.1f; // mm
    int FAutoPitchSteps = 50;
    float FAutoPitchPrecision = 0.001f;    // mm
    std::string FLastVersion;              // the version that last wrote the file
    TAlphaColor FStitchColor = 0xFFFFFFFF; // not kept in the file
    float FStitchThickness = 3.0f;         // 1..5
    bool FShowStitchPattern = false;       // written, never read: starts off
    float FStitchOpacity = 1.0f;           // not kept in the file
    bool FReverseMouseWheelZoomDirection = false;
    bool FReverseCursorKeyGridAreaMove = true;
    TAlphaColor FWhiteBGColor = 0xFFF8F8F8; // not kept in the file
    bool FLoadDemoProjectAtStartup = true;
    bool FPinSideBar = true;
    // The daily look at the web site for a newer version and catalog updates, and where
    // the versions file is.
    bool FCheckForUpdates = true;
    std::string FVersionsURL = "https://sorvik.org/versions.txt";
    std::string FDefaultFont;
    bool FPrintInColor = false;
    bool FHighlightSnapTargets = true; // not kept in the file
    float FNotchAngle = 45.0f;         // degrees; kept, read by nothing
    float FNotchDepth = 2.0f;          // mm; the notch tool's depth box
    bool FPrintRulerInside = false;
    // Zero-filled until SetUnitMode runs; the reader always calls it.
    TUnitMode FUnitMode = TUnitMode::umMM;
    TLengthFormatSettings FLengthFormatSettings;
    bool FNewPrickingIronsAdded = false;

    // Stores the unit and the ruler ticks and display digits that go with it.
    void SetUnitMode(TUnitMode mode);
    // Millimetres per unit of every length box and length text: 1 for millimetres, 25.4
    // for inches. Lengths are millimetres everywhere else.
    double lengthUnitMm() const { return FUnitMode == TUnitMode::umIN ? kMmPerInch : 1.0; }

    bool operator==(const TSV_Options&) const = default;
};

// What the stitch tool's automatic pitch takes from the options.
TAutoPitchOptions autoPitchOptions(const TSV_Options& options);

// Keys of the file that the main window keeps in its own controls rather than in
// TSV_Options: the dimension and text tools' boxes and the text tool's font list. The
// window fills this before writing and takes the values after reading; the defaults are
// the controls' design values.
struct TOptionsWindowValues {
    int FDimensionLineType = 7;      // line-type index 0..39
    double FDimensionGap = 0.5;      // mm, whatever unit the box shows
    double FDimensionFontSize = 2.0; // 0.5..200
    int FDimensionPrecision = 1;     // decimal places, 0..6
    double FTextFontSize = 10.0;     // 1..100
    // The font selected in the text tool's list when writing ("" = none, written as
    // "Arial"). Reading puts Text/FontFace into TSV_Options::FDefaultFont instead.
    std::string FSelectedFont;
    // The text tool's font list in list order.
    std::vector<std::string> FFontFamilies;
    // After reading: true when the file holds no usable cached list (no [Font] section,
    // or RequireReset on) and the window must fill FFontFamilies from the installed
    // fonts (normalizeFontFamilies). Writing ignores it: a written file always caches.
    bool FFontListNeedsRebuild = true;

    bool operator==(const TOptionsWindowValues&) const = default;
};

// The installed families as the text tool lists them: names beginning with "@" dropped,
// sorted without regard to case, duplicates (without regard to case) removed.
std::vector<std::string> normalizeFontFamilies(std::vector<std::string> families);
// The family preselected for text shapes when the file named none: "メイリオ" for "ja",
// else "Helvetica" when the list has it, else "Arial". A non-empty current value stays.
std::string chooseDefaultFont(const std::string& current, const std::string& langId,
                              const std::vector<std::string>& families);
// The entry of the font list that texts start in: `wanted` when the list has it; else the
// installed family that stands in for it on this system (Liberation or Nimbus Sans for
// Arial and Helvetica, Noto Sans CJK for the Japanese families); else the first entry; ""
// for an empty list.
std::string fontListChoice(const std::string& wanted, const std::vector<std::string>& families);

// What reading found, for the log and for tests.
struct TOptionsReadResult {
    bool FileFound = false;
    // The file exists but could not be used at all (unreadable, or far too big to be an
    // options file); every value kept its previous value.
    bool FileUnusable = false;
    // "Section/Key" of every value present but unusable (not a number, out of the range
    // the program can work with, unknown dash name); each kept its previous value.
    std::vector<std::string> DamagedKeys;
};

// Reads the options file into the options, the palette and, when given, the window's
// values. Every key is read with the object's current value as its default, so a missing
// file or key leaves what is there (the built-in defaults on a first start). A damaged
// value keeps its previous value and the rest of the file still loads. Always calls
// SetUnitMode. Never throws for file content; may throw std::bad_alloc.
TOptionsReadResult readOptionsFile(const std::string& path, TSV_Options& options,
                                   TLinePalette& palette, TOptionsWindowValues* window = nullptr);

// Writes every key into the file, updating an existing file in place: its other sections
// and keys, comments and order stay; new keys and sections are appended. Without window
// values the keys the window owns keep whatever the file holds. The file is replaced
// atomically and only when its bytes change. Throws sv::TFileError when the existing file
// cannot be read or the new one cannot be written; a file too big to be an options file
// is replaced by a fresh one.
void writeOptionsFile(const std::string& path, const TSV_Options& options,
                      const TLinePalette& palette, const TOptionsWindowValues* window = nullptr);

// The file's text after the update, without touching the disk: `existing` is the current
// content ("" for none). writeOptionsFile is this plus the atomic write.
std::string updatedOptionsText(std::string_view existing, const TSV_Options& options,
                               const TLinePalette& palette, const TOptionsWindowValues* window);

// The text forms of the file's values, shared with the tests.
namespace sv::options {
// "1" / "0".
std::string boolValue(bool value);
// General format, up to 15 significant digits, "." always (0.1f is "0.100000001490116").
std::string realValue(double value);
// Any integer, non-zero is true; anything else is absent (std::nullopt-like false).
bool parseBool(std::string_view text, bool& value);
bool parseInt(std::string_view text, int& value);
// "," read as "." first, so files written where the decimal separator is a comma load.
bool parseReal(std::string_view text, double& value);
// A colour as a decimal integer: 0..4294967295, or -2147483648..-1 as its 32-bit pattern.
bool parseColor(std::string_view text, TAlphaColor& value);
} // namespace sv::options

// The options file's name in the data folder.
inline constexpr const char* kOptionsFileName = "sv_options.ini";

#pragma once

#include "model/SV_Path.h"

#include <string>
#include <string_view>
#include <vector>

// The line palette: 40 line types, one of which is current and gives every new shape its
// palette index, colour, thickness and dash. Line types belong to the program, not to the
// document: they live in the options file, and each shape keeps its own copy of the values
// it was drawn with. Positions run 0..39; the user sees them numbered 1..40.

inline constexpr int kLineTypeCount = 40;
// Positions with a fixed role. Holes always carry kStitchHolePalletIndex, whatever line
// type is current, so that the stitching can be hidden or recoloured as one.
inline constexpr int kStitchHolePalletIndex = 36;    // "#37 Stitching Hole"
inline constexpr int kBoundaryPalletIndex = 37;      // "#38 Boundary"
inline constexpr int kScaleLegendPalletIndex = 38;   // "#39 Scale"
inline constexpr int kOffsetPreviewPalletIndex = 39; // "#40 Offset Preview"

// One line type. It keeps a colour for each canvas background, so switching the
// background only flips FIsBlackBackgroundMode and every reader of GetColor follows.
// The field order is the order the options and the editor copy them in.
struct TDrawPallet {
    float FThickness = 2.0f; // in canvas units, not millimetres
    TDashStyle FDash = TDashStyle::Solid;
    bool FIsSelected = false;       // this is the current line type
    bool FIgnoreInPrinting = false; // "NotForPrint" in the options file
    bool FIsVisible = true;         // shapes of this type are drawn and can be picked
    bool FIsBlackBackgroundMode = true;
    TAlphaColor FColor_BlackMode = 0xFFFFFFFF;
    TAlphaColor FColor_WhiteMode = 0xFF000000;

    // The colour of the background in use.
    TAlphaColor GetColor() const {
        return FIsBlackBackgroundMode ? FColor_BlackMode : FColor_WhiteMode;
    }
    // Changes only the colour of the background in use; the other one is kept.
    void SetColor(TAlphaColor value) {
        (FIsBlackBackgroundMode ? FColor_BlackMode : FColor_WhiteMode) = value;
    }
    // Copies every field: the editor works on such copies and hands them back whole.
    void copyFrom(const TDrawPallet& src);

    bool operator==(const TDrawPallet&) const = default;
};

// The 40 line types as a fresh start creates them: creation values, then the default
// colours, thicknesses and patterns; entry 1 (position 0) is current.
std::vector<TDrawPallet> defaultLineTypes();

// Puts the default colours and thicknesses back into the first 40 entries of `pallets`,
// and the default pattern into the entries that have one of their own (entries 4-7, 9,
// 10 and 37-40). Visibility, the printing flag, the current flag, the background flag and
// the pattern the user gave any other entry are kept.
void applyDefaultLineTypeValues(std::vector<TDrawPallet>& pallets);

// The swatch hint of the line type at `index` ("#01" ... "#36", "#37 Stitching Hole",
// "#38 Boundary", "#39 Scale", "#40 Offset Preview"); "" outside 0..39.
std::string lineTypeHint(int index);

// Resolution by values, for a shape that does not name its line type: the first entry
// whose colour on the background in use and dash both equal the given ones, else the
// first entry whose colour alone equals it; -1 when none.
int findPalletIndexFor(const std::vector<TDrawPallet>& pallets, TAlphaColor color, TDashStyle dash);

// The line type of a shape, as a position in `pallets` or -1: a stitching hole is always
// of the stitching-hole type; a shape whose palette index lies in the list is of that
// type even when its colour has been changed since; any other shape is resolved by
// findPalletIndexFor on its colour and dash.
int lineTypeIndexOf(const std::vector<TDrawPallet>& pallets, const TSV_Path& shape);

// "#RRGGBB" in upper-case digits; alpha is not shown.
std::string colorToHexText(TAlphaColor c);
// Reads what a user types in a colour box: one leading "#" is dropped and exactly six
// characters must remain, else the result is false and `out` is left alone. Each pair of
// characters is one channel; a pair that is not two hexadecimal digits reads as 0 so that
// a half-typed colour still previews. The result is always opaque.
bool hexTextToColor(std::string_view text, TAlphaColor& out);

// What the options file keeps of one line type (section "LinePallet" + index).
struct TStoredLineType {
    float Thickness = 2.0f;
    TAlphaColor Color = 0xFFFFFFFF;  // black background
    TAlphaColor ColorW = 0xFF000000; // white background
    TDashStyle Dash = TDashStyle::Solid;
    bool NotForPrint = false;
};

// The program's 40 line types with the current one and the values new shapes take.
//
// Invariants: always exactly kLineTypeCount entries; FCurrentColor, FCurrentThickness and
// FCurrentDash are those of the current entry as of the last time one became current (or
// the palette values were replaced through this class). Commands that act on shapes by
// line type (apply to the selection, show/hide, select by line type) work on
// selectedPaletteIndex(); this class changes no shape.
class TLinePalette {
public:
    // Starts as initLineTypes(true) leaves it: the defaults with entry 1 current.
    TLinePalette();

    // create = true: new entries with the creation values, entry 1 current, then the
    // defaults. create = false: the editor's "Default" on the existing entries (see
    // applyDefaultLineTypeValues). Either way the current values are refreshed afterwards,
    // so new shapes take what the palette now shows.
    void initLineTypes(bool create);

    int count() const { return kLineTypeCount; }
    static bool isValidIndex(int index) { return index >= 0 && index < kLineTypeCount; }
    const std::vector<TDrawPallet>& entries() const { return FPalletList; }
    // Direct access for the options reader and the swatch panels. Throws std::out_of_range
    // outside 0..39. Writing FIsSelected or a colour here does not refresh the current
    // values; call refreshCurrentValues or selectLineType afterwards.
    TDrawPallet& operator[](int index);
    const TDrawPallet& operator[](int index) const;

    // The current line type: the last entry in list order with FIsSelected (normally the
    // only one); nullptr / -1 when none is.
    TDrawPallet* currentLineType();
    const TDrawPallet* currentLineType() const;
    int currentLineTypeIndex() const;

    // Makes the entry current: it alone gets FIsSelected, its colour (on the background
    // in use), thickness and dash become the current values, and it becomes the entry the
    // line-type commands act on. False, with nothing changed, for an index outside 0..39.
    bool selectLineType(int index);
    // The entry the line-type commands act on: the one last made current, or the swatch
    // last right-clicked (setSelectedPalette). -1 when none.
    int selectedPaletteIndex() const { return FSelectedPalette; }
    bool setSelectedPalette(int index);

    TAlphaColor currentColor() const { return FCurrentColor; }
    float currentThickness() const { return FCurrentThickness; }
    TDashStyle currentDash() const { return FCurrentDash; }
    // Everything a new shape takes: the current index (-1 when none) and current values.
    TLineValues currentLineValues() const;
    // Copies the current entry's values into the current values; no current entry leaves
    // them as they are.
    void refreshCurrentValues();

    // Every entry's visibility becomes `value` and entry 1 becomes current: a new, loaded
    // or demo project starts with every line type shown.
    void setAllLineTypesVisible(bool value);
    // Switches every entry to the colours of the black or the white background, and the
    // current colour with them.
    void setBackgroundMode(bool black);

    // The editor's OK: the edited copies replace the entries by position (all fields),
    // then the current values are refreshed. Extra copies are ignored; missing ones leave
    // their entries as they are.
    void assignFrom(const std::vector<TDrawPallet>& edited);

    // What the options file reads and writes per line type. Applying leaves visibility,
    // the current flag and the background flag alone. Out-of-range indexes: storedValues
    // gives the creation values and applyStoredValues does nothing.
    TStoredLineType storedValues(int index) const;
    void applyStoredValues(int index, const TStoredLineType& values);

    // The line type of a shape (see lineTypeIndexOf); nullptr / -1 when it has none.
    int lineTypeIndexOf(const TSV_Path& shape) const;
    TDrawPallet* lineTypeOf(const TSV_Path& shape);
    const TDrawPallet* lineTypeOf(const TSV_Path& shape) const;
    // A shape is shown and can be picked unless its line type is hidden; a shape without
    // a line type counts as visible so that nothing imported disappears unseen.
    bool isLineTypeVisible(const TSV_Path& shape) const;

private:
    std::vector<TDrawPallet> FPalletList;
    int FSelectedPalette = -1;
    TAlphaColor FCurrentColor = 0xFFFFFFFF;
    float FCurrentThickness = 2.0f;
    TDashStyle FCurrentDash = TDashStyle::Solid;
};

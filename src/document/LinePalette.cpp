#include "document/LinePalette.h"

#include "infra/NumberText.h"

#include <algorithm>
#include <array>
#include <cstdio>

void TDrawPallet::copyFrom(const TDrawPallet& src) {
    FColor_BlackMode = src.FColor_BlackMode;
    FColor_WhiteMode = src.FColor_WhiteMode;
    FThickness = src.FThickness;
    FDash = src.FDash;
    FIgnoreInPrinting = src.FIgnoreInPrinting;
    FIsSelected = src.FIsSelected;
    FIsVisible = src.FIsVisible;
    FIsBlackBackgroundMode = src.FIsBlackBackgroundMode;
}

int findPalletIndexFor(const std::vector<TDrawPallet>& pallets, TAlphaColor color,
                       TDashStyle dash) {
    // Colour and dash together first: entries 6 and 7 share their colours and differ
    // only in the pattern, and a shape should land on the one it was drawn with.
    for (size_t i = 0; i < pallets.size(); ++i)
        if (pallets[i].GetColor() == color && pallets[i].FDash == dash)
            return static_cast<int>(i);
    for (size_t i = 0; i < pallets.size(); ++i)
        if (pallets[i].GetColor() == color)
            return static_cast<int>(i);
    return -1;
}

int lineTypeIndexOf(const std::vector<TDrawPallet>& pallets, const TSV_Path& shape) {
    const int n = static_cast<int>(pallets.size());
    if (shape.isType(TSV_Path::kHole) && kStitchHolePalletIndex < n)
        return kStitchHolePalletIndex;
    // The stored index wins over the colour: the user may have recoloured the line type
    // since the shape was drawn, and the shape must still follow it.
    if (shape.FPalletIndex >= 0 && shape.FPalletIndex < n)
        return shape.FPalletIndex;
    return findPalletIndexFor(pallets, shape.FColor, shape.FDash);
}

std::string colorToHexText(TAlphaColor c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<unsigned>((c >> 16) & 0xFF),
                  static_cast<unsigned>((c >> 8) & 0xFF), static_cast<unsigned>(c & 0xFF));
    return buf;
}

namespace {

int hexDigit(std::string_view ch) {
    if (ch.size() != 1)
        return -1; // a multi-byte character is never a digit
    return sv::hexDigitValue(ch[0]);
}

} // namespace

bool hexTextToColor(std::string_view text, TAlphaColor& out) {
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    // The box counts what the user sees, so "é12345" is six characters, not seven bytes.
    // A UTF-8 continuation byte belongs to the character before it; a stray one at the
    // start counts as a character of its own, so malformed text is measured, not trusted.
    constexpr size_t kChars = 6;
    std::array<size_t, kChars + 1> starts{};
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (i != 0 && (b & 0xC0) == 0x80)
            continue;
        if (count == kChars)
            return false;
        starts[count++] = i;
    }
    if (count != kChars)
        return false;
    starts[kChars] = text.size();
    auto character = [&](size_t k) { return text.substr(starts[k], starts[k + 1] - starts[k]); };

    TAlphaColor color = 0xFF000000;
    for (size_t channel = 0; channel < 3; ++channel) {
        const int hi = hexDigit(character(2 * channel));
        const int lo = hexDigit(character(2 * channel + 1));
        const TAlphaColor value = (hi < 0 || lo < 0) ? 0 : static_cast<TAlphaColor>(hi * 16 + lo);
        color |= value << (8 * (2 - channel));
    }
    out = color;
    return true;
}

// --- TLinePalette ---

TLinePalette::TLinePalette() {
    initLineTypes(true);
}

void TLinePalette::initLineTypes(bool create) {
    if (create) {
        FPalletList = defaultLineTypes();
        FSelectedPalette = 0;
    } else {
        applyDefaultLineTypeValues(FPalletList);
    }
    refreshCurrentValues();
}

TDrawPallet& TLinePalette::operator[](int index) {
    return FPalletList.at(static_cast<size_t>(index));
}

const TDrawPallet& TLinePalette::operator[](int index) const {
    return FPalletList.at(static_cast<size_t>(index));
}

int TLinePalette::currentLineTypeIndex() const {
    for (int i = kLineTypeCount - 1; i >= 0; --i)
        if (FPalletList[static_cast<size_t>(i)].FIsSelected)
            return i;
    return -1;
}

TDrawPallet* TLinePalette::currentLineType() {
    const int i = currentLineTypeIndex();
    return i < 0 ? nullptr : &FPalletList[static_cast<size_t>(i)];
}

const TDrawPallet* TLinePalette::currentLineType() const {
    const int i = currentLineTypeIndex();
    return i < 0 ? nullptr : &FPalletList[static_cast<size_t>(i)];
}

bool TLinePalette::selectLineType(int index) {
    if (!isValidIndex(index))
        return false;
    for (int i = 0; i < kLineTypeCount; ++i)
        FPalletList[static_cast<size_t>(i)].FIsSelected = (i == index);
    const TDrawPallet& p = FPalletList[static_cast<size_t>(index)];
    FCurrentColor = p.GetColor();
    FCurrentThickness = p.FThickness;
    FCurrentDash = p.FDash;
    FSelectedPalette = index;
    return true;
}

bool TLinePalette::setSelectedPalette(int index) {
    if (!isValidIndex(index))
        return false;
    FSelectedPalette = index;
    return true;
}

TLineValues TLinePalette::currentLineValues() const {
    TLineValues v;
    v.PalletIndex = currentLineTypeIndex();
    v.Color = FCurrentColor;
    v.Thickness = FCurrentThickness;
    v.Dash = FCurrentDash;
    return v;
}

void TLinePalette::refreshCurrentValues() {
    if (const TDrawPallet* p = currentLineType()) {
        FCurrentColor = p->GetColor();
        FCurrentThickness = p->FThickness;
        FCurrentDash = p->FDash;
    }
}

void TLinePalette::setAllLineTypesVisible(bool value) {
    for (TDrawPallet& p : FPalletList)
        p.FIsVisible = value;
    selectLineType(0);
}

void TLinePalette::setBackgroundMode(bool black) {
    for (TDrawPallet& p : FPalletList)
        p.FIsBlackBackgroundMode = black;
    // The current colour is that of the background in use; left alone, shapes drawn
    // after a switch would carry the other background's colour into files and exports.
    refreshCurrentValues();
}

void TLinePalette::assignFrom(const std::vector<TDrawPallet>& edited) {
    const size_t n = std::min(edited.size(), FPalletList.size());
    for (size_t i = 0; i < n; ++i)
        FPalletList[i].copyFrom(edited[i]);
    refreshCurrentValues();
}

TStoredLineType TLinePalette::storedValues(int index) const {
    TStoredLineType v;
    if (!isValidIndex(index))
        return v;
    const TDrawPallet& p = FPalletList[static_cast<size_t>(index)];
    v.Thickness = p.FThickness;
    v.Color = p.FColor_BlackMode;
    v.ColorW = p.FColor_WhiteMode;
    v.Dash = p.FDash;
    v.NotForPrint = p.FIgnoreInPrinting;
    return v;
}

void TLinePalette::applyStoredValues(int index, const TStoredLineType& values) {
    if (!isValidIndex(index))
        return;
    TDrawPallet& p = FPalletList[static_cast<size_t>(index)];
    p.FThickness = values.Thickness;
    p.FColor_BlackMode = values.Color;
    p.FColor_WhiteMode = values.ColorW;
    p.FDash = values.Dash;
    p.FIgnoreInPrinting = values.NotForPrint;
}

int TLinePalette::lineTypeIndexOf(const TSV_Path& shape) const {
    return ::lineTypeIndexOf(FPalletList, shape);
}

TDrawPallet* TLinePalette::lineTypeOf(const TSV_Path& shape) {
    const int i = lineTypeIndexOf(shape);
    return i < 0 ? nullptr : &FPalletList[static_cast<size_t>(i)];
}

const TDrawPallet* TLinePalette::lineTypeOf(const TSV_Path& shape) const {
    const int i = lineTypeIndexOf(shape);
    return i < 0 ? nullptr : &FPalletList[static_cast<size_t>(i)];
}

bool TLinePalette::isLineTypeVisible(const TSV_Path& shape) const {
    const TDrawPallet* p = lineTypeOf(shape);
    return p == nullptr || p->FIsVisible;
}

#include "document/LineTypeEditor.h"

#include "infra/NumberBox.h"
#include "infra/NumberText.h"

#include <algorithm>
#include <cmath>

TLineTypeEditor::TLineTypeEditor() {
    setPalletList(defaultLineTypes());
}

TLineTypeEditor::TLineTypeEditor(const TLinePalette& palette) {
    setPalletList(palette.entries());
    selectEntry(palette.currentLineTypeIndex());
}

void TLineTypeEditor::setPalletList(const std::vector<TDrawPallet>& entries) {
    FPalletList.assign(static_cast<size_t>(kLineTypeCount), TDrawPallet{});
    const size_t n = std::min(entries.size(), FPalletList.size());
    for (size_t i = 0; i < n; ++i)
        FPalletList[i].copyFrom(entries[i]);
    FIndex = 0;
}

bool TLineTypeEditor::selectEntry(int index) {
    if (!TLinePalette::isValidIndex(index))
        return false;
    FIndex = index;
    return true;
}

std::string TLineTypeEditor::entryCaption(int index) {
    return "Line Type #" + std::to_string(index + 1);
}

void TLineTypeEditor::setColor(TAlphaColor color) {
    edited().SetColor(color);
}

std::string TLineTypeEditor::colorText() const {
    return colorToHexText(color());
}

bool TLineTypeEditor::parseColorText(std::string_view text, TAlphaColor& out) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return sv::hexDigitValue(c) >= 0; }))
        return false;
    return hexTextToColor(text, out);
}

std::string TLineTypeEditor::enterColorText(std::string_view text) {
    TAlphaColor c = 0;
    if (!parseColorText(text, c))
        return "\"" + std::string(text) +
               "\" is not a colour. Type six hexadecimal digits for red, green and blue, "
               "e.g. #1A2B3C.";
    setColor(c);
    return {};
}

void TLineTypeEditor::setThickness(double value) {
    if (!std::isfinite(value))
        return;
    const double held = std::clamp(value, kMinThickness, kMaxThickness);
    // One decimal is all the box shows; the stored float should be the value shown.
    edited().FThickness = static_cast<float>(std::round(held * 10) / 10);
}

void TLineTypeEditor::stepThickness(int steps) {
    setThickness(thickness() + steps * kThicknessStep);
}

std::string TLineTypeEditor::enterThicknessText(std::string_view text) {
    TNumberBoxModel box(thickness(), kMinThickness, kMaxThickness, kThicknessDecimals);
    const TBoxEvalResult r = evaluateIntoBox(box, text);
    if (!r.ok)
        return r.error;
    setThickness(r.value);
    return {};
}

std::string TLineTypeEditor::thicknessText() const {
    return TNumberBoxModel(thickness(), kMinThickness, kMaxThickness, kThicknessDecimals).text();
}

void TLineTypeEditor::setDash(TDashStyle dash) {
    edited().FDash = dash;
}

TDashStyle TLineTypeEditor::shownDash() const {
    return dash() == TDashStyle::Custom ? TDashStyle::DashDotDot : dash();
}

void TLineTypeEditor::setIgnoreInPrinting(bool value) {
    edited().FIgnoreInPrinting = value;
}

void TLineTypeEditor::finish(TResult result, TLinePalette& palette) const {
    switch (result) {
    case TResult::Ok:
        palette.assignFrom(FPalletList);
        break;
    case TResult::Default:
        palette.initLineTypes(false);
        break;
    case TResult::Cancel:
        break;
    }
}

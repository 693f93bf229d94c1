#pragma once

#include "document/LinePalette.h"

#include <string>
#include <string_view>
#include <vector>

// The rules of the line-type editor without any widget. It edits its own copy of the 40
// line types, one entry at a time, so the palette the shapes are drawn with changes only
// when the user confirms: OK hands every copy back by position, "Default" drops the edits
// and puts the default colours, thicknesses and patterns back into the palette itself,
// Cancel leaves the palette alone.
//
// The colour edited is always the entry's colour on the background in use (as the canvas
// shows it); the other background's colour is carried through untouched. Values that
// cannot be taken (colour text that is no colour, a thickness that is no number or lies
// outside the range) are refused with a message and change nothing.
class TLineTypeEditor {
public:
    static constexpr double kMinThickness = 0.5;
    static constexpr double kMaxThickness = 5.0;
    static constexpr double kThicknessStep = 0.1;
    static constexpr int kThicknessDecimals = 1;

    // How the editor was left. The numbers are the dialog's results; 5 for "Default".
    enum class TResult { Cancel = 0, Ok = 1, Default = 5 };

    // Starts on copies of the default line types, entry 1 chosen.
    TLineTypeEditor();
    // Copies of `palette`'s entries; the entry chosen is the palette's current line type
    // (entry 1 when none is current).
    explicit TLineTypeEditor(const TLinePalette& palette);

    // Replaces the copies with copies of `entries` and chooses entry 1. Exactly
    // kLineTypeCount copies are kept: missing ones are made with the creation values, extra
    // ones are dropped, so every position the dialog offers exists.
    void setPalletList(const std::vector<TDrawPallet>& entries);
    const std::vector<TDrawPallet>& entries() const { return FPalletList; }

    // The entry being edited, 0..39. Choosing outside that range is refused (false).
    int currentIndex() const { return FIndex; }
    bool selectEntry(int index);
    const TDrawPallet& current() const { return FPalletList[static_cast<size_t>(FIndex)]; }
    // The text of the list item for position `index`: "Line Type #" and the user's number.
    static std::string entryCaption(int index);

    // The colour on the background the entry is in.
    TAlphaColor color() const { return current().GetColor(); }
    void setColor(TAlphaColor color);
    // What the read-only R, G and B boxes show, and the colour as text ("#1A2B3C").
    int red() const { return static_cast<int>((color() >> 16) & 0xFF); }
    int green() const { return static_cast<int>((color() >> 8) & 0xFF); }
    int blue() const { return static_cast<int>(color() & 0xFF); }
    std::string colorText() const;
    // Whether `text` is a colour the text box accepts: six hexadecimal digits in either
    // case, with or without one leading "#", spaces around it ignored. Gives the opaque
    // colour. Unlike the lenient hexTextToColor, a character that is no hexadecimal digit
    // refuses the whole text: a typo must not quietly turn a channel to 0.
    static bool parseColorText(std::string_view text, TAlphaColor& out);
    // Takes a typed colour. Empty when taken; otherwise the message saying why not, with
    // the entry unchanged.
    std::string enterColorText(std::string_view text);

    float thickness() const { return current().FThickness; }
    // Held to kMinThickness..kMaxThickness and rounded to one decimal; a value that is no
    // number is ignored.
    void setThickness(double value);
    // Arrow keys in the thickness box: `steps` times kThicknessStep, held to the range.
    void stepThickness(int steps);
    // Enter in the thickness box: the text is evaluated as an expression ("1.2+0.3").
    // Empty when taken (rounded to one decimal); otherwise the message saying why not,
    // with the thickness unchanged: text that is no expression, or a value outside the
    // range.
    std::string enterThicknessText(std::string_view text);
    // The text the thickness box shows: at most one decimal, no trailing zeros.
    std::string thicknessText() const;

    TDashStyle dash() const { return current().FDash; }
    void setDash(TDashStyle dash);
    // The pattern the radio buttons show: a Custom pattern has no button of its own and
    // shows as DashDotDot (it stays Custom until the user picks a button).
    TDashStyle shownDash() const;

    bool ignoreInPrinting() const { return current().FIgnoreInPrinting; }
    void setIgnoreInPrinting(bool value);

    // Applies how the editor was left to `palette`: OK copies every edited entry back by
    // position (TLinePalette::assignFrom); Default drops the edits and resets the palette's
    // own entries (TLinePalette::initLineTypes(false): colours and thickness everywhere,
    // the pattern of the entries that have one of their own, flags kept); Cancel changes
    // nothing. Either change refreshes the values new shapes take.
    void finish(TResult result, TLinePalette& palette) const;

private:
    TDrawPallet& edited() { return FPalletList[static_cast<size_t>(FIndex)]; }

    std::vector<TDrawPallet> FPalletList;
    int FIndex = 0;
};

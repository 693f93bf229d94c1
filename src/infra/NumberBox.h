#pragma once

#include "infra/LengthUnits.h"

#include <string>
#include <string_view>
#include <vector>

// What the unit and expression logic needs of a number box, without any widget: the value
// with its limits, steps and decimal places, the unit it shows, and while it has the
// keyboard focus the text being typed. A window keeps one per length box and mirrors it
// into the real widget.
class TNumberBoxModel {
public:
    TNumberBoxModel() = default;
    TNumberBoxModel(double value, double min, double max, int decimals = 2);

    double value() const { return FValue; }
    double min() const { return FMin; }
    double max() const { return FMax; }
    int decimalDigits() const { return FDecimalDigits; }
    double horzIncrement() const { return FHorzIncrement; }
    double vertIncrement() const { return FVertIncrement; }
    TUnitMode unitMode() const { return FUnitMode; }

    // The value is kept inside [min, max], like the toolkit's own number box does.
    void setValue(double v);
    // Setting limits keeps min <= max and pulls the value inside.
    void setMin(double v);
    void setMax(double v);
    void setDecimalDigits(int digits);
    void setHorzIncrement(double v) { FHorzIncrement = v; }
    void setVertIncrement(double v) { FVertIncrement = v; }
    void setUnitMode(TUnitMode mode) { FUnitMode = mode; }

    // The text the box shows: the typed text while focused, else the value with at most
    // decimalDigits() decimals and no trailing zeros ("10", "0.40625").
    std::string text() const;
    bool focused() const { return FFocused; }
    // Focus and typing: the typed text lives only while the box has the focus.
    void focusIn();
    void typeText(std::string_view text);
    void focusOut();

private:
    double FValue = 0;
    double FMin = 0;
    double FMax = 100;
    int FDecimalDigits = 2;
    double FHorzIncrement = 1;
    double FVertIncrement = 5;
    TUnitMode FUnitMode = TUnitMode::umMM;
    bool FFocused = false;
    std::string FEditText;
};

// The box's value in millimetres for a box showing `mode`. While the box has the focus its
// text is read instead of the stored value (text that is not a plain number gives the stored
// value); in inch mode the value is multiplied by 25.4.
double boxValueInMm(const TNumberBoxModel& box, TUnitMode mode);
// The same for the unit the box itself shows.
double boxValueInMm(const TNumberBoxModel& box);

// Shows `valueMm` in the unit of `settings`: divides by 25.4 in inch mode, sets the decimal
// places of that unit and the box's unit, then the value.
void setBoxValueFromMm(TNumberBoxModel& box, const TLengthFormatSettings& settings, double valueMm);

// Converts every box that does not already show the unit of `settings`: decimal places,
// limits and steps through the nice-value tables, the value rounded to a sensible precision.
// A box already in that unit is left alone, so converting twice never converts twice.
void convertBoxes(const std::vector<TNumberBoxModel*>& boxes,
                  const TLengthFormatSettings& settings);

// The hint of a length box: its value in the current unit, then the other unit in
// parentheses, e.g. "10.00 mm (0.393701 in)" or "1/2 in (12.70 mm)".
std::string twoUnitHint(const TNumberBoxModel& box, const TLengthFormatSettings& settings);

// ---- Expressions typed into a box ---------------------------------------------------------

struct TBoxEvalResult {
    bool ok = false;
    std::string error; // shown to the user; the box then keeps its old value
    double value = 0;  // the new value when ok
};

// Evaluates `text` as an arithmetic expression ("120/3+2", "SQRT(2)") and, when it has a
// value inside the box's limits, makes that the box's value (in the unit the box shows).
// Anything else leaves the box exactly as it was and says why.
TBoxEvalResult evaluateIntoBox(TNumberBoxModel& box, std::string_view text);

// The characters the overlaid expression editor lets the user type.
bool isExpressionEditorChar(char c);

// The overlaid text box of the expression editor as a state machine: begin on a click,
// Escape cancels, losing the focus evaluates unless cancelled.
class TExpressionEditSession {
public:
    // A click on a registered box: the editor shows the box's text.
    explicit TExpressionEditSession(TNumberBoxModel& box);

    const std::string& text() const { return FText; }
    bool cancelled() const { return FCancelled; }
    bool finished() const { return FFinished; }

    // A typed character; characters the editor does not take are refused (false).
    bool typeChar(char c);
    void setText(std::string_view text); // a paste or a select-all-and-type
    // Escape: the box's text comes back and the edit is cancelled.
    void escape();
    // Enter or the focus leaving: evaluates unless cancelled. The result says whether the
    // box took a new value; after a cancel it is ok with the box's unchanged value.
    TBoxEvalResult finish();

private:
    TNumberBoxModel* FBox;
    std::string FText;
    bool FCancelled = false;
    bool FFinished = false;
};

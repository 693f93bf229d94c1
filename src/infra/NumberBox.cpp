#include "infra/NumberBox.h"

#include "infra/ExpressionParser.h"
#include "infra/NumberText.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// At most `decimals` decimals, without trailing zeros or a lone separator.
std::string plainNumber(double v, int decimals) {
    std::string s = formatFixed(v, decimals);
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
    }
    return s;
}

} // namespace

TNumberBoxModel::TNumberBoxModel(double value, double min, double max, int decimals)
    : FMin(std::min(min, max)), FMax(std::max(min, max)), FDecimalDigits(decimals) {
    setDecimalDigits(decimals);
    setValue(value);
}

void TNumberBoxModel::setValue(double v) {
    if (!std::isfinite(v))
        return;
    FValue = std::clamp(v, FMin, FMax);
}

void TNumberBoxModel::setMin(double v) {
    if (!std::isfinite(v))
        return;
    FMin = v;
    if (FMax < FMin)
        FMax = FMin;
    FValue = std::clamp(FValue, FMin, FMax);
}

void TNumberBoxModel::setMax(double v) {
    if (!std::isfinite(v))
        return;
    FMax = v;
    if (FMin > FMax)
        FMin = FMax;
    FValue = std::clamp(FValue, FMin, FMax);
}

void TNumberBoxModel::setDecimalDigits(int digits) {
    FDecimalDigits = std::clamp(digits, 0, 15);
}

std::string TNumberBoxModel::text() const {
    return FFocused ? FEditText : plainNumber(FValue, FDecimalDigits);
}

void TNumberBoxModel::focusIn() {
    if (FFocused)
        return;
    FEditText = text();
    FFocused = true;
}

void TNumberBoxModel::typeText(std::string_view text) {
    if (!FFocused)
        focusIn();
    FEditText = std::string(text);
}

void TNumberBoxModel::focusOut() {
    FFocused = false;
    FEditText.clear();
}

double boxValueInMm(const TNumberBoxModel& box, TUnitMode mode) {
    double v = box.value();
    if (box.focused()) {
        double typed = 0;
        if (sv::parseRealText(box.text(), typed))
            v = typed;
    }
    return mode == TUnitMode::umIN ? inchToMm(v) : v;
}

double boxValueInMm(const TNumberBoxModel& box) {
    return boxValueInMm(box, box.unitMode());
}

void setBoxValueFromMm(TNumberBoxModel& box, const TLengthFormatSettings& settings,
                       double valueMm) {
    bool inch = settings.UnitMode == TUnitMode::umIN;
    int digits = inch ? settings.InchDecimalDigits : settings.MmDecimalDigits;
    if (box.decimalDigits() != digits)
        box.setDecimalDigits(digits);
    box.setUnitMode(inch ? TUnitMode::umIN : TUnitMode::umMM);
    box.setValue(inch ? mmToInch(valueMm) : valueMm);
}

void convertBoxes(const std::vector<TNumberBoxModel*>& boxes,
                  const TLengthFormatSettings& settings) {
    bool toInch = settings.UnitMode == TUnitMode::umIN;
    for (TNumberBoxModel* box : boxes) {
        if (!box || box->unitMode() == settings.UnitMode)
            continue;
        // Read everything before touching anything: the new limits must not clamp the old
        // value before it has been converted.
        double v = box->value();
        double mn = box->min(), mx = box->max();
        double h = box->horzIncrement(), vi = box->vertIncrement();
        auto nice = toInch ? mmToNiceInch : inchToNiceMm;
        double c = toInch ? convertValueToInch(v) : convertValueToMm(v);
        box->setDecimalDigits(toInch ? settings.InchDecimalDigits : settings.MmDecimalDigits);
        // Widen first, then narrow, so that setting one limit never collapses the other.
        double newMin = nice(mn), newMax = nice(mx);
        box->setMin(std::min(newMin, box->min()));
        box->setMax(newMax);
        box->setMin(newMin);
        box->setHorzIncrement(nice(h));
        box->setVertIncrement(nice(vi));
        box->setUnitMode(settings.UnitMode);
        box->setValue(c);
    }
}

std::string twoUnitHint(const TNumberBoxModel& box, const TLengthFormatSettings& settings) {
    double mm = boxValueInMm(box, settings.UnitMode);
    TLengthFormatSettings other = settings;
    other.UnitMode = settings.UnitMode == TUnitMode::umIN ? TUnitMode::umMM : TUnitMode::umIN;
    // Fractions alone: the hybrid form's own parentheses inside the hint's would be noise.
    return formatLength(settings, true, true, mm) + " (" + formatLength(other, true, true, mm) +
           ")";
}

TBoxEvalResult evaluateIntoBox(TNumberBoxModel& box, std::string_view text) {
    TBoxEvalResult r;
    // The parser rounds its result; in inch mode with six decimals 3/8 must stay 0.375 and
    // not become 0.38, so it keeps as many decimals as the box shows, at least two.
    int decimals = std::max(2, box.decimalDigits());
    double v = 0;
    try {
        TExpressionParser parser('.', std::min(decimals, 15));
        std::string formatted = parser.ParseExpressionToString(std::string(text));
        if (!sv::parseRealText(formatted, v)) {
            r.error = std::string(1, '"').append(text).append("\" is not a valid number.");
            return r;
        }
    } catch (const std::exception& e) {
        r.error = e.what();
        return r;
    }
    if (v < box.min() || v > box.max()) {
        r.error = "The value must lie between " + plainNumber(box.min(), decimals) + " and " +
                  plainNumber(box.max(), decimals) + "; " + plainNumber(v, decimals) +
                  " is outside.";
        return r;
    }
    box.setValue(v);
    r.ok = true;
    r.value = box.value();
    return r;
}

bool isExpressionEditorChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == '/' || c == '*';
}

TExpressionEditSession::TExpressionEditSession(TNumberBoxModel& box)
    : FBox(&box), FText(box.text()) {}

bool TExpressionEditSession::typeChar(char c) {
    if (FFinished || !isExpressionEditorChar(c))
        return false;
    FText += c;
    return true;
}

void TExpressionEditSession::setText(std::string_view text) {
    if (!FFinished)
        FText = std::string(text);
}

void TExpressionEditSession::escape() {
    FText = FBox->text();
    FCancelled = true;
}

TBoxEvalResult TExpressionEditSession::finish() {
    TBoxEvalResult r;
    if (FFinished || FCancelled) {
        FFinished = true;
        r.ok = true;
        r.value = FBox->value();
        return r;
    }
    FFinished = true;
    return evaluateIntoBox(*FBox, FText);
}

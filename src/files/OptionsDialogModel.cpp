#include "files/OptionsDialogModel.h"

#include "infra/ExpressionParser.h"

#include <algorithm>
#include <cmath>

namespace {

double held(double v, const TNumberBoxRange& r) {
    if (std::isnan(v))
        return r.Min;
    return std::clamp(v, r.Min, r.Max);
}

double mmToUnit(double mm, TUnitMode unit) {
    return unit == TUnitMode::umIN ? mm / TOptionsDialogModel::kMmPerInch : mm;
}

double unitToMm(double v, TUnitMode unit) {
    return unit == TUnitMode::umIN ? v * TOptionsDialogModel::kMmPerInch : v;
}

} // namespace

TNumberBoxRange TOptionsDialogModel::boxStitchDistanceRange() const {
    const TNumberBoxRange& mm = kBoxStitchDistanceMm;
    if (FBoxUnit == TUnitMode::umMM)
        return mm;
    // A tenth of a millimetre needs three decimals in inches to stay visible.
    return {mm.Min / kMmPerInch, mm.Max / kMmPerInch, 3};
}

std::string TOptionsDialogModel::boxStitchDistanceUnitLabel() const {
    return FBoxUnit == TUnitMode::umIN ? "in" : "mm";
}

void TOptionsDialogModel::setAutoPitchPrecision(double v) {
    nbOP_AutoPitchPrecision = held(v, kAutoPitchPrecision);
}
void TOptionsDialogModel::setAutoPitchSteps(double v) {
    nbOP_AutoPitchSteps = held(v, kAutoPitchSteps);
}
void TOptionsDialogModel::setAutoPitchGapAllowance(double v) {
    nbOP_AutoPitchGapAllowance = held(v, kAutoPitchGapAllowance);
}
void TOptionsDialogModel::setPrintCalibrationX(double v) {
    nbPrintCalibrationX = held(v, kPrintCalibration);
}
void TOptionsDialogModel::setPrintCalibrationY(double v) {
    nbPrintCalibrationY = held(v, kPrintCalibration);
}
void TOptionsDialogModel::setBoxStitchDistance(double v) {
    nbBoxStitchDistance = held(v, boxStitchDistanceRange());
}

void TOptionsDialogModel::loadFrom(const TSV_Options& o) {
    FBoxUnit = o.FUnitMode;
    rbAutoPitchFixed = o.FIsFixedPitchDefault;
    chkForceFitLastPrick = o.FForceFitLastPrick;
    setAutoPitchPrecision(o.FAutoPitchPrecision);
    setAutoPitchSteps(o.FAutoPitchSteps);
    setAutoPitchGapAllowance(o.FAutoPitchStopGap);
    chkUseAutoSave = o.FUseAutoSave;
    chkIncrementalSelection = o.FIncrementalSelectionMode;
    chkMentoriWithoutCtrl = o.FMentoriWithoutCtrl;
    chkOP_CheckForUpdates = o.FCheckForUpdates;
    setPrintCalibrationX(o.FPrintCalibration.X);
    setPrintCalibrationY(o.FPrintCalibration.Y);
    // Not rounded to the box's decimals: OK without touching the box must give back the
    // same millimetres, not a value that drifts each time the dialog is opened.
    setBoxStitchDistance(mmToUnit(o.FBoxStitchDistance, FBoxUnit));
    chkOP_ReverseZoomDirection = o.FReverseMouseWheelZoomDirection;
    chkOP_ReverseKeyboardPanDirection = o.FReverseCursorKeyGridAreaMove;
    rbUnitModeImperial = o.FUnitMode == TUnitMode::umIN;
}

bool TOptionsDialogModel::storeTo(TSV_Options& o) const {
    o.FIsFixedPitchDefault = rbAutoPitchFixed;
    o.FForceFitLastPrick = chkForceFitLastPrick;
    o.FAutoPitchPrecision = float(held(nbOP_AutoPitchPrecision, kAutoPitchPrecision));
    o.FAutoPitchSteps = int(std::lround(held(nbOP_AutoPitchSteps, kAutoPitchSteps)));
    o.FAutoPitchStopGap = float(held(nbOP_AutoPitchGapAllowance, kAutoPitchGapAllowance));
    o.FUseAutoSave = chkUseAutoSave;
    o.FIncrementalSelectionMode = chkIncrementalSelection;
    o.FMentoriWithoutCtrl = chkMentoriWithoutCtrl;
    o.FCheckForUpdates = chkOP_CheckForUpdates;
    o.FPrintCalibration = TPointF(float(held(nbPrintCalibrationX, kPrintCalibration)),
                                  float(held(nbPrintCalibrationY, kPrintCalibration)));
    // Converted with the unit the box showed, before the unit itself changes.
    o.FBoxStitchDistance =
        float(unitToMm(held(nbBoxStitchDistance, boxStitchDistanceRange()), FBoxUnit));
    o.FReverseMouseWheelZoomDirection = chkOP_ReverseZoomDirection;
    o.FReverseCursorKeyGridAreaMove = chkOP_ReverseKeyboardPanDirection;
    const TUnitMode unit = rbUnitModeImperial ? TUnitMode::umIN : TUnitMode::umMM;
    const bool changed = unit != o.FUnitMode;
    if (changed)
        o.SetUnitMode(unit);
    return changed;
}

bool TOptionsDialogModel::setBoxText(TBox box, const std::string& text) {
    double v = 0;
    try {
        TExpressionParser parser('.', 6);
        v = parser.ParseExpressionToFloat(text);
    } catch (const EExpressionError&) {
        return false;
    }
    // "1/0" must not become a value the box cannot show.
    if (!std::isfinite(v))
        return false;
    switch (box) {
    case TBox::AutoPitchPrecision:
        setAutoPitchPrecision(v);
        break;
    case TBox::AutoPitchSteps:
        setAutoPitchSteps(v);
        break;
    case TBox::AutoPitchGapAllowance:
        setAutoPitchGapAllowance(v);
        break;
    case TBox::PrintCalibrationX:
        setPrintCalibrationX(v);
        break;
    case TBox::PrintCalibrationY:
        setPrintCalibrationY(v);
        break;
    case TBox::BoxStitchDistance:
        setBoxStitchDistance(v);
        break;
    }
    return true;
}

#pragma once

#include "files/OptionsFile.h"

#include <string>

// The Options dialog ("Options") as a plain model: one field per control, named after the
// control, holding what the control shows. The Qt dialog binds its controls to these
// fields; loadFrom fills them before the dialog is shown and storeTo copies them back on
// OK only, so Cancel changes nothing. Nothing here knows Qt.

// Range and display of one number box.
struct TNumberBoxRange {
    double Min;
    double Max;
    int Decimals;
};

class TOptionsDialogModel {
public:
    // The boxes, as the dialog offers them. Precision and gap allowance are millimetres
    // whatever the unit of the user interface; the box-stitch distance range is in
    // millimetres too and is converted for the unit the box shows.
    static constexpr TNumberBoxRange kAutoPitchPrecision{0.001, 0.1, 3};
    static constexpr TNumberBoxRange kAutoPitchSteps{1, 100, 0};
    static constexpr TNumberBoxRange kAutoPitchGapAllowance{0.01, 1.0, 2};
    static constexpr TNumberBoxRange kPrintCalibration{50, 150, 2};
    static constexpr TNumberBoxRange kBoxStitchDistanceMm{0.1, 1000, 1};
    static constexpr double kMmPerInch = ::kMmPerInch;

    // gbOP_DefaultPitchMode: rbAutoPitchFixed checked means fixed pitch; rbAutoPitchAuto
    // is its opposite.
    bool rbAutoPitchFixed = false;
    bool chkForceFitLastPrick = true;
    // gbOP_AutoPitchParameters
    double nbOP_AutoPitchPrecision = 0.001;  // mm
    double nbOP_AutoPitchSteps = 50;         // whole numbers; rounded on OK
    double nbOP_AutoPitchGapAllowance = 0.1; // mm
    // gbOP_AutoSave, gbOP_EditOptions
    bool chkUseAutoSave = false;
    bool chkIncrementalSelection = false;
    bool chkMentoriWithoutCtrl = true;
    // gbOP_Updates
    bool chkOP_CheckForUpdates = true;
    // gbOP_PrintCalibration, mm
    double nbPrintCalibrationX = 100;
    double nbPrintCalibrationY = 100;
    // gbOP_BoxStitchHelper: in the unit the user interface shows (boxUnit).
    double nbBoxStitchDistance = 100;
    // gbOP_ZoomAndScroll
    bool chkOP_ReverseZoomDirection = false;
    bool chkOP_ReverseKeyboardPanDirection = true;
    // gbOP_Unit: rbUnitModeImperial checked means inches; rbUnitModeMetrics its opposite.
    bool rbUnitModeImperial = false;

    bool rbAutoPitchAuto() const { return !rbAutoPitchFixed; }
    bool rbUnitModeMetrics() const { return !rbUnitModeImperial; }

    // The unit the box-stitch distance is shown in: the unit in use when the dialog was
    // filled. Choosing the other unit in the dialog does not convert the box; the new unit
    // shows the next time the dialog opens.
    TUnitMode boxUnit() const { return FBoxUnit; }
    // The box-stitch box's range and decimals in boxUnit.
    TNumberBoxRange boxStitchDistanceRange() const;
    // "mm" or "in" beside the box-stitch distance. Precision and gap allowance keep "mm":
    // their values stay millimetres in either unit, so relabelling them would mislead.
    std::string boxStitchDistanceUnitLabel() const;
    static std::string autoPitchUnitLabel() { return "mm"; }

    // Step 2 of the action: every option into its control.
    void loadFrom(const TSV_Options& options);
    // Step 4 (OK): every control back into its option; the distance converted back to mm
    // and the trial count rounded. The result is true when the unit changed: the caller
    // then runs SetUnitMode's follow-ups (labels, length boxes, repaint). storeTo itself
    // calls SetUnitMode so the options are consistent either way.
    bool storeTo(TSV_Options& options) const;

    // What a number box does with a value typed or set: held to its range.
    void setAutoPitchPrecision(double v);
    void setAutoPitchSteps(double v);
    void setAutoPitchGapAllowance(double v);
    void setPrintCalibrationX(double v);
    void setPrintCalibrationY(double v);
    void setBoxStitchDistance(double v); // in boxUnit

    // Enter in a number box: the text is evaluated as an arithmetic expression with "."
    // as decimal separator and the result, held to the range, becomes the value. False,
    // with the value kept, when the text cannot be evaluated.
    enum class TBox {
        AutoPitchPrecision,
        AutoPitchSteps,
        AutoPitchGapAllowance,
        PrintCalibrationX,
        PrintCalibrationY,
        BoxStitchDistance
    };
    bool setBoxText(TBox box, const std::string& text);

    bool operator==(const TOptionsDialogModel&) const = default;

private:
    TUnitMode FBoxUnit = TUnitMode::umMM;
};

#pragma once

#include "app/DialogControls.h"
#include "generators/Parameters.h"
#include "infra/LengthUnits.h"

#include <QDialog>

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The number boxes of a generator dialog, each bound to one row of the generator's
// parameter table: the box takes its limits from the row and reads and writes the input
// through it, so the dialog, sorvik-cli and the checks agree on names and limits. Lengths
// show in the window's length unit and go back in millimetres.
template <class TInput> class TGeneratorBoxes {
public:
    struct TBinding {
        std::unique_ptr<TDialogNumberBox> Box;
        const TParameter<TInput>* Param = nullptr;
        bool Length = false;
        // Decimals in millimetres; inch boxes show the inch decimals of every length box.
        int MmDecimals = 3;
    };

    explicit TGeneratorBoxes(const std::vector<TParameter<TInput>>& table) : FTable(table) {}

    // A box named `boxName` for the parameter `paramName` of the table.
    TDialogNumberBox& add(const char* boxName, const std::string& paramName, int mmDecimals = 3) {
        const TParameter<TInput>* param = nullptr;
        for (const TParameter<TInput>& p : FTable)
            if (p.Name == paramName)
                param = &p;
        if (!param)
            throw std::logic_error("no generator parameter named " + paramName);
        TBinding b;
        b.Param = param;
        b.Length = param->Unit == "mm";
        b.MmDecimals = mmDecimals;
        const bool integer = param->Kind == TParameter<TInput>::TKind::Integer;
        b.Box = std::make_unique<TDialogNumberBox>(boxName, param->Min, param->Max,
                                                   integer ? 0 : mmDecimals);
        FBindings.push_back(std::move(b));
        return *FBindings.back().Box;
    }

    std::vector<TBinding>& bindings() { return FBindings; }
    const std::vector<TBinding>& bindings() const { return FBindings; }

    // Shows `model` in the unit (millimetres per unit), with the limits converted to it.
    void show(const TInput& model, double unitMm) {
        FModel = model;
        FUnitMm = unitMm;
        for (TBinding& b : FBindings) {
            // The limits convert exactly, not to the rounded inch limits of the window's
            // boxes: those would pull a value the generator accepts (a 1.2 mm finger, a
            // 50 mm wrist) to the nearest fraction and hand back a changed input.
            if (b.Length)
                b.Box->setLimits(b.Param->Min / unitMm, b.Param->Max / unitMm,
                                 unitMm == 1 ? b.MmDecimals : lengthDecimals(unitMm));
            b.Box->setValue(shownValue(b));
        }
    }

    // The input as the boxes hold it, typed text included; a box whose text gives no value
    // counts with its last value and puts its reason into `error`. A box that still shows
    // the value it was given hands back that exact value: the unit conversion must not
    // round an untouched value.
    TInput typedInput(std::string* error = nullptr) const {
        TInput in = FModel;
        for (const TBinding& b : FBindings) {
            std::string reason;
            std::optional<double> v = b.Box->typedValue(&reason);
            if (!v && error && error->empty())
                *error = reason;
            if (!v || *v == shownValue(b))
                continue;
            if (b.Param->Kind == TParameter<TInput>::TKind::Integer)
                b.Param->Set(in, std::round(*v)); // "2.6" pieces are 3, not 2
            else
                b.Param->Set(in, b.Length ? *v * FUnitMm : *v);
        }
        return in;
    }

    // Evaluates every box whose text was typed; the first that gives no value keeps the
    // focus and its reason is returned, and nothing is read.
    std::string commitAll() {
        for (TBinding& b : FBindings) {
            if (!b.Box->edited() || !b.Box->edit()->isEnabled())
                continue;
            std::string error = b.Box->commit();
            if (!error.empty()) {
                b.Box->edit()->setFocus();
                return error;
            }
        }
        return {};
    }

private:
    double shownValue(const TBinding& b) const {
        const double v = b.Param->Get(FModel);
        return b.Length ? v / FUnitMm : v;
    }

    const std::vector<TParameter<TInput>>& FTable;
    std::vector<TBinding> FBindings;
    TInput FModel{};
    double FUnitMm = 1;
};

// Shows `input` in a generator dialog and runs it modally; on acceptance the input becomes
// what the dialog holds (its model()).
template <class TDialog, class TInput>
bool runGeneratorDialog(TDialog& dialog, TInput& input, double unitMm) {
    dialog.setModel(input, unitMm);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    input = dialog.model();
    return true;
}

// How a generator dialog writes lengths: the window's own format once it is given, the
// plain format of the dialog's unit until then, or when the dialog is shown in the other
// unit.
class TGeneratorLengthFormat {
public:
    void set(const TLengthFormatSettings& format) {
        FFormat = format;
        FGiven = true;
    }
    void follow(double unitMm) {
        const TUnitMode mode = unitMm == 1 ? TUnitMode::umMM : TUnitMode::umIN;
        if (!FGiven || FFormat.UnitMode != mode) {
            FFormat = defaultLengthFormat(mode);
            FGiven = false;
        }
    }
    const TLengthFormatSettings& format() const { return FFormat; }

private:
    TLengthFormatSettings FFormat = defaultLengthFormat(TUnitMode::umMM);
    bool FGiven = false;
};

#include "editor/TextCommands.h"

#include "editor/Edit.h"
#include "editor/SV_Editor.h"
#include "model/SV_Path.h"
#include "model/TextLayout.h"

#include <cmath>

namespace {

std::string trimmed(const std::string& s) {
    const char* blanks = " \t\r\n";
    const size_t a = s.find_first_not_of(blanks);
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}

TTextSettings settingsOf(const TSV_Path& s) {
    return {s.FFontSize, s.FRotation, s.FFontFamily, s.FTextStretch, s.FTextRadius};
}

} // namespace

TTextCommands::TTextCommands(TSV_Editor& ed) : FEd(ed) {}
TTextCommands::~TTextCommands() = default;

TTextCommands::TState TTextCommands::state() const {
    if (FState == TState::Editing && !editedText())
        return TState::None;
    return FState;
}

TSV_Path* TTextCommands::editedText() const {
    if (FState != TState::Editing)
        return nullptr;
    TSV_Path* s = FEd.PathList.findById(FEditedId);
    return s && s->isType(TSV_Path::kText) ? s : nullptr;
}

void TTextCommands::changed() {
    FEd.view().textEditingChanged();
}

bool TTextCommands::layOut(TSV_Path& shape, const std::string& text, const TTextSettings& s) {
    if (!FLayout) {
        FEd.showError("NoTextLayout", "Texts cannot be laid out: no fonts are available.");
        return false;
    }
    shape.drawTextPath(*FLayout, text, shape.FStartPt, s.FontSize, s.Rotation, s.Family, s.RadiusMm,
                       s.Tracking);
    return true;
}

TPointF TTextCommands::measureText(const std::string& family, float size,
                                   const std::string& text) const {
    if (!FLayout || text.empty())
        return {};
    TSV_Path probe(0, 0, 1, TDashStyle::Solid, 0);
    probe.drawTextPath(*FLayout, text, {0, 0}, size, 0, family, 0, 1);
    if (probe.FData.isEmpty())
        return {};
    const TRectF r = probe.getMinMaxRect();
    return {r.Right - r.Left, r.Bottom - r.Top};
}

void TTextCommands::reanchorText(TSV_Path& shape) const {
    if (!FLayout || shape.FData.isEmpty())
        return;
    TSV_Path probe(0, 0, 1, TDashStyle::Solid, 0);
    probe.drawTextPath(*FLayout, shape.FText, shape.FStartPt, shape.FFontSize, shape.FRotation,
                       shape.FFontFamily, shape.FTextRadius, shape.FTextStretch);
    if (probe.FData.isEmpty())
        return;
    shape.FStartPt += shape.getMinMaxRect().CenterPoint() - probe.getMinMaxRect().CenterPoint();
}

void TTextCommands::startNewText(TPointF p) {
    FPlaced = FEd.newShape();
    FPlaced->FStartPt = p;
    FState = TState::Placed;
    FEditedId = -1;
    FBoxText.clear();
    FSettings.Tracking = 1;
    FSettings.RadiusMm = 0;
    FBoxWantsFocus = true;
    changed();
    FEd.view().repaintCanvas();
}

void TTextCommands::editText(const TSV_Path& shape) {
    FPlaced.reset();
    FState = TState::Editing;
    FEditedId = shape.FID;
    FBoxText = shape.FText;
    FSettings = settingsOf(shape);
    FSettings.Rotation = normalizeTextAngle(FSettings.Rotation);
    changed();
}

bool TTextCommands::confirmText(const std::string& typed) {
    const std::string t = trimmed(typed);
    if (FState == TState::Placed && FPlaced) {
        FBoxText = typed;
        if (t.empty() || !layOut(*FPlaced, t, FSettings) || FPlaced->FData.isEmpty()) {
            // Nothing to show yet: the record stays placed, outside the document.
            FPlaced->FShapeType = TSV_Path::kOther;
            FPlaced->FData.clear();
            FPlaced->resetBoundary();
            changed();
            return true;
        }
        TEdit edit(FEd);
        TSV_Path& added = edit.add(FPlaced, FEd.FActiveLayer);
        edit.commit();
        FPlaced.reset();
        FState = TState::Editing;
        FEditedId = added.FID;
        FBoxText = added.FText;
        FEd.deselectAll();
        FEd.selectShape(added, true);
        changed();
        FEd.view().repaintCanvas();
        return true;
    }
    TSV_Path* s = editedText();
    if (!s)
        return false;
    if (t == s->FText && settingsOf(*s) == FSettings)
        return true;
    TEdit edit(FEd);
    edit.change(*s);
    if (t.empty() || !layOut(*s, t, FSettings) || s->FData.isEmpty()) {
        edit.remove(*s);
        edit.commit();
        stopTextEditing();
        return true;
    }
    edit.commit();
    FBoxText = s->FText;
    changed();
    return true;
}

void TTextCommands::changeSettings(const TTextSettings& settings) {
    TTextSettings s = settings;
    s.Rotation = normalizeTextAngle(s.Rotation);
    FSettings = s;
    TSV_Path* shape = editedText();
    if (!shape || settingsOf(*shape) == s)
        return;
    TEdit edit(FEd);
    edit.change(*shape);
    if (!layOut(*shape, shape->FText, s) || shape->FData.isEmpty())
        return; // the edit is abandoned: the text stays as it was
    edit.commit();
}

void TTextCommands::endTextEntry() {
    if (FState == TState::Placed) {
        stopTextEditing();
        return;
    }
    if (TSV_Path* s = editedText()) {
        FBoxText = s->FText;
        changed();
    }
}

void TTextCommands::stopTextEditing() {
    const bool had = FState != TState::None || !FBoxText.empty();
    FPlaced.reset();
    FState = TState::None;
    FEditedId = -1;
    FBoxText.clear();
    FBoxWantsFocus = false;
    if (had) {
        changed();
        FEd.view().repaintCanvas();
    }
}

void TTextCommands::selectionChanged() {
    std::vector<TSV_Path*> selected = FEd.selectedShapes();
    if (FState == TState::Editing) {
        TSV_Path* s = editedText();
        if (!s || !s->FSelected)
            stopTextEditing();
    }
    if (selected.size() == 1 && selected.front()->isType(TSV_Path::kText) &&
        !(FState == TState::Editing && FEditedId == selected.front()->FID))
        editText(*selected.front());
}

/*
 * Holds the dialog model's dot diameter in its range, copies the option fields to and from the
 * stored settings, and builds the command's texts from the format. The settings keep the dot
 * radius while the model keeps the diameter: loadFrom doubles it, and storeTo halves it again
 * through dotRadius.
 */
#include "output/ExportOptions.h"

#include "infra/ExpressionParser.h"

#include <algorithm>
#include <cmath>

void TExportOptions::setDotDiameter(float mm) {
    // std::clamp on NaN would give NaN, so NaN leaves the old value. An infinity clamps to the
    // nearest bound.
    if (std::isnan(mm))
        return;
    nbSVGDotRadius = std::clamp(mm, kMinDotDiameter, kMaxDotDiameter);
}

bool TExportOptions::setDotDiameterText(const std::string& text) {
    // The box shows two decimals; the parser's decimals only matter for its text result.
    TExpressionParser parser('.', 2);
    try {
        // For example, "3/4" gives 0.75 and "10" is held to 3.0; both return true. Only a parse
        // error returns false.
        double v = parser.ParseExpressionToFloat(text);
        setDotDiameter(float(v));
        return true;
    } catch (const EExpressionError&) {
        return false;
    }
}

void TExportOptions::loadFrom(const TExportSettings& s) {
    rbHole_AsDot = s.FSVG_as_dots;
    // A stored radius of 0.5 shows as a diameter of 1.0. An out-of-range stored radius comes back
    // held to the range.
    setDotDiameter(2 * s.FSVGDotRadius);
    chkSVG_Out_Text = s.FSVG_with_text_shapes;
    chkSVG_Out_Template = s.FSVG_with_templates;
    rbDxfR14 = s.FUseDXFR14;
    chkDXFExportFlipY = s.FDXFExportInvertY;
    chkSVGOPT_ExportOnlySelected = s.FExportOnlySelected;
    chkSVGOPT_DoNotExportHiddenLineType = s.FDoNotExportHiddenLineType;
    chkSVGOPT_DoNotOutputStrokeDash = s.FDoNotOutputStrokeDash;
}

void TExportOptions::storeTo(TExportSettings& s) const {
    s.FSVG_as_dots = rbHole_AsDot;
    s.FSVGDotRadius = dotRadius();
    s.FSVG_with_text_shapes = chkSVG_Out_Text;
    s.FSVG_with_templates = chkSVG_Out_Template;
    s.FUseDXFR14 = rbDxfR14;
    s.FDXFExportInvertY = chkDXFExportFlipY;
    s.FExportOnlySelected = chkSVGOPT_ExportOnlySelected;
    s.FDoNotExportHiddenLineType = chkSVGOPT_DoNotExportHiddenLineType;
    s.FDoNotOutputStrokeDash = chkSVGOPT_DoNotOutputStrokeDash;
}

std::string exportFormatWord(TExportFormat format) {
    // DxfR12 and DxfR14 both give "DXF", so every derived text is the same for both releases.
    return format == TExportFormat::Svg ? "SVG" : "DXF";
}

std::string exportExtension(TExportFormat format) {
    return format == TExportFormat::Svg ? "svg" : "dxf";
}

std::string exportOptionsCaption(TExportFormat format) {
    return exportFormatWord(format) + " Export Options";
}

std::string exportSaveTitle(TExportFormat format) {
    return exportFormatWord(format) + " Export";
}

std::string exportSaveFilter(TExportFormat format) {
    // For example, "DXF Format|*.dxf".
    return exportFormatWord(format) + " Format|*." + exportExtension(format);
}

std::string exportedMessageKey(TExportFormat format) {
    return "ExportedAs" + exportFormatWord(format);
}

std::string exportedMessageEnglish(TExportFormat format) {
    return "Exported as " + exportFormatWord(format) + " format:";
}

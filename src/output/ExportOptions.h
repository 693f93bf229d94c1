#pragma once

#include "files/ExportSettings.h"

#include <string>
#include <string_view>

// The export options dialog ("SVG Export Options" / "DXF Export Options") as a plain model:
// one field per control, named after the control, holding what the control shows. The Qt
// dialog binds its controls to these fields; the writer reads them. Nothing here knows Qt.

// The three file kinds the export command writes.
enum class TExportFormat { Svg, DxfR12, DxfR14 };

class TExportOptions {
public:
    // Range of the diameter box, mm.
    static constexpr float kMinDotDiameter = 0.01f;
    static constexpr float kMaxDotDiameter = 3.0f;

    // "Stitching Holes Shape": rbHole_AsDot checked means "Export as dots";
    // rbHole_AsIs ("Export as is") is its opposite.
    bool rbHole_AsDot = true;
    // "Diameter:" in mm. The box shows the diameter while the options keep the radius,
    // so this holds twice FSVGDotRadius.
    float nbSVGDotRadius = 1.0f;
    bool chkSVG_Out_Text = false;     // "Include text shapes to SVG/DXF"
    bool chkSVG_Out_Template = false; // "Include repository templates to SVG/DXF"
    // The next three live only while the program runs; the options file has no keys for them.
    bool chkSVGOPT_ExportOnlySelected = false;       // "Export only the selected shapes ..."
    bool chkSVGOPT_DoNotExportHiddenLineType = true; // "Do not export the shapes with hidden ..."
    bool chkSVGOPT_DoNotOutputStrokeDash = true;     // "Do not include stroke dash information ..."
    bool chkDXFExportFlipY = true;                   // "Invert Y-Axis when exporting as DXF"
    // "DXF R14" checked; rbDxfR12 ("DXF R12") is its opposite.
    bool rbDxfR14 = true;

    bool rbHole_AsIs() const { return !rbHole_AsDot; }
    bool rbDxfR12() const { return !rbDxfR14; }

    // The radius dots are written with, mm.
    float dotRadius() const { return nbSVGDotRadius / 2; }
    // Sets the diameter box, held to its range as the box holds typed values.
    void setDotDiameter(float mm);
    // Enter in the diameter box: the text is evaluated as an arithmetic expression ("3/4")
    // and the result, held to the range, becomes the value. False, with the value kept,
    // when the text cannot be evaluated.
    bool setDotDiameterText(const std::string& text);

    // Release 14 always flips y, so the flip choice is only offered for release 12.
    bool isFlipYEnabled() const { return rbDxfR12(); }
    // The release choice is only shown when exporting DXF.
    static bool isDxfReleaseVisible(TExportFormat format) { return format != TExportFormat::Svg; }
    // The DXF file kind the release choice stands for.
    TExportFormat dxfFormat() const {
        return rbDxfR14 ? TExportFormat::DxfR14 : TExportFormat::DxfR12;
    }

    // Fills the controls from the options ("Export" stores them back with storeTo).
    void loadFrom(const TExportSettings& s);
    void storeTo(TExportSettings& s) const;

    bool operator==(const TExportOptions&) const = default;
};

// Texts of the command around the dialog.
// "SVG" or "DXF".
std::string exportFormatWord(TExportFormat format);
// "svg" or "dxf".
std::string exportExtension(TExportFormat format);
// Dialog caption: format word + " Export Options".
std::string exportOptionsCaption(TExportFormat format);

// Releases 12 and 14 of DXF have no unit variable, so importers guess; the export
// dialog and the command line say what the numbers are.
inline constexpr const char* kDxfUnitsNote =
    "DXF coordinates are millimetres; the file names no unit, so set the import unit of "
    "your cutter's software to mm.";
// Save dialog title (format word + " Export") and filter (format word + " Format|*." + ext).
std::string exportSaveTitle(TExportFormat format);
std::string exportSaveFilter(TExportFormat format);
// Message shown after writing: key "ExportedAsSVG" / "ExportedAsDXF" with its English text
// ("Exported as SVG format:"); the caller adds a line break and the file name.
std::string exportedMessageKey(TExportFormat format);
std::string exportedMessageEnglish(TExportFormat format);

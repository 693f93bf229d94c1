#pragma once

// The export choices as the options keep them (sections SVG and DXF of the options file).
// They live here, below the writers, because the options file reads and writes them; the
// export dialog's model (output/ExportOptions.h) is filled from them before it is shown
// and writes them back on "Export" only.
struct TExportSettings {
    bool FSVG_as_dots = true;           // holes written as dots, not as their outlines
    float FSVGDotRadius = 0.5f;         // mm, for holes as dots and for "DOT" shapes
    bool FSVG_with_templates = false;   // "OTHER" shapes (placed templates) are written
    bool FSVG_with_text_shapes = false; // "TEXT" shapes and dimension lines are written
    bool FUseDXFR14 = true;             // DXF release 14, else release 12
    bool FDXFExportInvertY = true;      // release 12 flips y (release 14 always does)
    // Kept only while the program runs: the options file has no keys for them, so every
    // start offers the safe choices again.
    bool FExportOnlySelected = false;
    bool FDoNotExportHiddenLineType = true;
    bool FDoNotOutputStrokeDash = true;

    bool operator==(const TExportSettings&) const = default;
};

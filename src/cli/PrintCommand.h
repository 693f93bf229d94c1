#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace sv::cli {

// What `sorvik-cli print` was asked to do; the texts are parsed by runPrint.
struct TPrintRequest {
    std::string In, Out;
    std::string Paper = "A4"; // A4, A3, Letter, Legal or WxH in mm
    bool Landscape = false, Portrait = false;
    std::string Margins;     // "L,T,R,B" or one value for all; empty: 15 mm
    std::string Calibration; // "X,Y"; empty: the options file's
    std::string OptionsFile; // empty: the window's options file
    std::optional<int> Tiles;
    std::optional<double> Overlap;
    double Thickness = 1;
    bool Dots = false;
    // Colour and the scales' place: the options file's choices unless one of these says.
    bool Color = false, NoColor = false;
    bool RulerInside = false, RulerOutside = false;
    bool BlankMargins = false;
};

// Prints the document's print pages (as the print preview holds them) into a PDF file,
// with the printing code of the window. Returns the exit code; on failure nothing is
// written.
int runPrint(const TPrintRequest& request, std::ostream& out, std::ostream& err);

// The options file the window reads: sv_options.ini in its per-user data folder. Needs a
// Qt application object.
std::string defaultOptionsFile();

} // namespace sv::cli

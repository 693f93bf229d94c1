#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sv::cli {

// What `sorvik-cli prick` was asked to do.
struct TPrickRequest {
    std::string In, Out;
    std::string Iron; // "BLADE:PITCH", e.g. "D:4"
    int Blades = 1;
    std::string Mode = "auto";   // auto | fixed | holes:N
    std::optional<double> Pitch; // fixed pitch in mm; none: the iron's pitch
    bool Reverse = false;
    int Layer = -1;                                 // -1: the first layer
    std::vector<std::string> Outline, Route, Press; // "X,Y" points in mm
};

// Lays holes the way the stitch tool does for those clicks and writes the result.
// Prints {"holes": N, "pitch": P, "steps": S}. Returns the exit code.
int runPrick(const TPrickRequest& request, std::ostream& out, std::ostream& err);

} // namespace sv::cli

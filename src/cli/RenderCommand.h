#pragma once

#include <ostream>
#include <string>

namespace sv::cli {

// What `sorvik-cli render` was asked to do.
struct TRenderRequest {
    std::string In, Out;
    double Scale = 10; // pixels per millimetre
    bool White = false;
    bool Print = false;
    // Where the leather catalog is read from for shapes given a leather; empty: the
    // window's data folder.
    std::string DataFolder;
};

// The largest picture side render makes, in pixels.
inline constexpr int kMaxRenderSide = 16384;

// Paints the drawing as the window does after View All into a PNG whose size follows from
// the drawing's extent and the scale. Returns the exit code; on failure nothing is written.
int runRender(const TRenderRequest& request, std::ostream& out, std::ostream& err);

} // namespace sv::cli

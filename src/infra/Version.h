#pragma once

// The product name and version shown in the window caption, `sorvik-cli --version`
// and written into files that record which program made them.
namespace sv {
inline constexpr const char* kProductName = "Sorvik";
inline constexpr const char* kProductVersion = "3.0.2";
} // namespace sv

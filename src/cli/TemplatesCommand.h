#pragma once

#include <ostream>
#include <string>

namespace sv::cli {

// sorvik-cli templates: the template repository of a data folder (the built-in templates
// unpacked into it first, as the window does at start-up) as an indented tree of folders
// and templates with their GUIDs and sizes, or as one JSON object.
int runTemplates(const std::string& dataFolder, bool asJson, std::ostream& out, std::ostream& err);

// The data folder the window uses.
std::string windowDataFolder();

} // namespace sv::cli

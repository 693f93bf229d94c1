#pragma once

#include "document/LinePalette.h"
#include "editor/SV_Editor.h"
#include "files/ProjectFile.h"
#include "stitching/PrickingIron.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

namespace sv::cli {

// A project read the way the program reads it, without a window: the default line types
// resolve shapes without a palette index and the built-in irons resolve holes.
struct TCliProject {
    TLinePalette Pallet;
    TPrickingIronGroups Irons;
    TProjectData Data;
};

// Throws TProjectFileError / sv::TFileError with the reason.
void loadCliProject(const std::string& path, TCliProject& project);

// The file name's extension in lower case, with its dot (".svk"); empty without one.
std::string lowerExtension(const std::string& path);

// Opens `path` in the session as the window would, except that the question whether to
// delete duplicates is answered No (a command must not lose shapes unasked). False, with
// "sorvik-cli: PATH: reason" written to `err`, when it cannot be read.
bool loadIntoSession(TSV_Editor& ed, TScriptedPrompts& prompts, const std::string& path,
                     std::ostream& err);

// The summary `sorvik-cli info` prints, as a JSON object with the keys layers, counts,
// holes, bounds, print_areas, crossings, memo, max_id. The meeting points are computed
// afresh, in document order, as the program does when it opens a file.
nlohmann::ordered_json documentSummary(TShapeList& doc);
inline nlohmann::ordered_json projectSummary(TCliProject& project) {
    return documentSummary(project.Data.Document);
}
// The same summary as text for people.
std::string summaryText(const nlohmann::ordered_json& summary);

} // namespace sv::cli

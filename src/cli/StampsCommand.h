#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace sv::cli {

// sorvik-cli stamps: the letter stamp sets of a data folder. `list` names the sets with
// their stamp counts; `check` reports a text against one set as the simulator does: each
// line's letters and width, the letters the set has no stamp for, the frame's size and
// the stamps used, with those the set has too few of. The stamp height and line gap are
// the file's unless given.
int runStampsList(const std::string& dataFolder, std::ostream& out, std::ostream& err);
int runStampsCheck(const std::string& dataFolder, const std::string& set, const std::string& text,
                   std::optional<double> height, std::optional<double> gap, std::ostream& out,
                   std::ostream& err);

} // namespace sv::cli

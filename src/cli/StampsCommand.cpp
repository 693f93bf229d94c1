#include "cli/StampsCommand.h"

#include "cli/SorvikCli.h"
#include "generators/LetterStamps.h"

#include <filesystem>

namespace sv::cli {

namespace {
bool readSets(const std::string& dataFolder, TLetterStampFile& file, std::ostream& err) {
    const std::string path = (std::filesystem::path(dataFolder) / kLetterStampFileName).string();
    try {
        file = readLetterStampFile(path);
        return true;
    } catch (const std::exception& e) {
        err << "sorvik-cli: " << path << ": " << e.what() << "\n";
        return false;
    }
}
} // namespace

int runStampsList(const std::string& dataFolder, std::ostream& out, std::ostream& err) {
    TLetterStampFile file;
    if (!readSets(dataFolder, file, err))
        return kExitFailure;
    for (const TLetterStampSet& s : file.Sets)
        out << s.Name << " (" << s.Stamps.size() << " stamps, " << s.FontFace << ")\n";
    return kExitOk;
}

int runStampsCheck(const std::string& dataFolder, const std::string& set, const std::string& text,
                   std::optional<double> height, std::optional<double> gap, std::ostream& out,
                   std::ostream& err) {
    if ((height && !(*height > 0)) || (gap && !(*gap >= 0))) {
        err << "sorvik-cli: --height must be above 0 mm and --gap 0 mm or more\n";
        return kExitUsage;
    }
    TLetterStampFile file;
    if (!readSets(dataFolder, file, err))
        return kExitFailure;
    const TLetterStampSet* stamps = file.find(set);
    if (!stamps) {
        err << "sorvik-cli: there is no stamp set \"" << set << "\"\n";
        return kExitFailure;
    }
    const TStampCheck check =
        checkStampText(*stamps, text, height ? *height : file.LetterHeight, gap ? *gap : file.Gap);
    for (const std::string& line : check.reportLines())
        out << line << "\n";
    return kExitOk;
}

} // namespace sv::cli

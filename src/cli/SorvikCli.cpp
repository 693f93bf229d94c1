#include "cli/SorvikCli.h"

#include "infra/Version.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace sv::cli {

int runSorvikCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{std::string(kProductName) + " command line: the drawing engine without a window",
                 "sorvik-cli"};
    app.set_version_flag("--version", std::string(kProductName) + " ver" + kProductVersion);
    app.require_subcommand(0, 1);

    // CLI11 parses the arguments in reverse order from a vector.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return kExitOk;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return kExitOk;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << "\n";
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        err << "sorvik-cli: " << e.what() << "\n\n" << app.help();
        return kExitUsage;
    }
    if (args.empty()) {
        out << app.help();
        return kExitOk;
    }
    return kExitOk;
}

} // namespace sv::cli

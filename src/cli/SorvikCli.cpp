#include "cli/SorvikCli.h"

#include "cli/CliProject.h"
#include "editor/ActionScript.h"
#include "infra/FileIO.h"
#include "infra/Version.h"

#include <CLI/CLI.hpp>

#include <filesystem>

namespace sv::cli {

namespace {

std::string lowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

int runInfo(const std::string& file, bool asJson, std::ostream& out, std::ostream& err) {
    TCliProject project;
    try {
        loadCliProject(file, project);
    } catch (const std::exception& e) {
        err << "sorvik-cli: " << file << ": " << e.what() << "\n";
        return kExitFailure;
    }
    nlohmann::ordered_json summary = projectSummary(project);
    if (asJson)
        out << summary.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << "\n";
    else
        out << summaryText(summary);
    return kExitOk;
}

int runConvert(const std::string& in, const std::string& outFile, std::ostream& out,
               std::ostream& err) {
    std::string ext = lowerExtension(outFile);
    if (ext != ".svk") {
        err << "sorvik-cli: cannot write \"" << ext << "\" files; use .svk\n";
        return kExitUsage;
    }
    TCliProject project;
    try {
        loadCliProject(in, project);
        writeProjectFile(outFile, project.Data);
    } catch (const std::exception& e) {
        err << "sorvik-cli: " << e.what() << "\n";
        return kExitFailure;
    }
    out << "Wrote " << project.Data.Document.count() << " shapes to " << outFile << "\n";
    return kExitOk;
}

int runActions(const std::string& in, const std::string& script, const std::string& outFile,
               std::ostream& out, std::ostream& err) {
    if (!outFile.empty() && lowerExtension(outFile) != ".svk") {
        err << "sorvik-cli: cannot write \"" << lowerExtension(outFile) << "\" files; use .svk\n";
        return kExitUsage;
    }
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    // Loading asks whether to delete duplicates; a script must not lose shapes unasked.
    prompts.Answers.push_back(TPromptAnswer::No);
    if (!ed.loadProject(in)) {
        auto errors = prompts.shownOf("error");
        err << "sorvik-cli: " << in << ": "
            << (errors.empty() ? std::string("cannot be read") : errors.back().Text) << "\n";
        return kExitFailure;
    }
    prompts.Answers.clear();
    try {
        runActionScript(ed, prompts, script);
    } catch (const TActionScriptError& e) {
        err << "sorvik-cli: " << e.what() << "\n";
        return kExitFailure;
    }
    if (outFile.empty()) {
        out << documentSummary(ed.PathList)
                   .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << "\n";
        return kExitOk;
    }
    try {
        writeProjectFile(outFile, ed.PathList, ed.FBackdrops);
    } catch (const std::exception& e) {
        err << "sorvik-cli: " << e.what() << "\n";
        return kExitFailure;
    }
    out << "Wrote " << ed.PathList.count() << " shapes to " << outFile << "\n";
    return kExitOk;
}

} // namespace

int runSorvikCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{std::string(kProductName) + " command line: the drawing engine without a window",
                 "sorvik-cli"};
    app.set_version_flag("--version", std::string(kProductName) + " ver" + kProductVersion);
    app.require_subcommand(0, 1);

    std::string infoFile;
    bool infoJson = false;
    CLI::App* info = app.add_subcommand("info", "Summarise a project file");
    info->add_option("FILE", infoFile, "Project file (.svk)")->required();
    info->add_flag("--json", infoJson, "Print one JSON object");

    std::string convIn, convOut;
    CLI::App* convert =
        app.add_subcommand("convert", "Read a project and write it in another form");
    convert->add_option("IN", convIn, "Project file to read (.svk)")->required();
    convert->add_option("OUT", convOut, "File to write (.svk)")->required();

    std::string runIn, runScript, runOut;
    CLI::App* runCmd = app.add_subcommand("run", "Run editor commands on a project");
    runCmd->add_option("IN", runIn, "Project file to read (.svk)")->required();
    runCmd->add_option("--actions", runScript, "Commands separated by ';' (see README)")
        ->required();
    runCmd->add_option("-o,--output", runOut, "Write the result here (.svk)");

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
    if (*info)
        return runInfo(infoFile, infoJson, out, err);
    if (*convert)
        return runConvert(convIn, convOut, out, err);
    if (*runCmd)
        return runActions(runIn, runScript, runOut, out, err);
    out << app.help();
    return kExitOk;
}

} // namespace sv::cli

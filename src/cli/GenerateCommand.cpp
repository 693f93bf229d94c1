#include "cli/GenerateCommand.h"

#include "cli/CliProject.h"
#include "cli/SorvikCli.h"
#include "editor/GeneratorCommands.h"
#include "editor/SV_Editor.h"
#include "files/ProjectFile.h"
#include "generators/Proportions.h"

#include <filesystem>
#include <functional>

namespace sv::cli {

namespace {

// One generator as the command line drives it: its inputs, how to check them and how to
// add the result to the session.
struct TGeneratorRun {
    // The first problem of the typed values, "NAME: why", or empty.
    std::function<std::string(const std::vector<std::string>&)> Parse;
    std::function<bool(TSV_Editor&)> Add;
};

template <class TInput>
std::string applySets(const std::vector<TParameter<TInput>>& table, TInput& input,
                      const std::vector<std::string>& sets) {
    for (const std::string& s : sets)
        if (std::string e = setParameter(table, input, s); !e.empty())
            return e;
    return {};
}

} // namespace

std::string generateHelp() {
    return "Inputs of box-joint (--set NAME=VALUE):\n" + parameterHelp(boxJointParameters()) +
           "Inputs of jigsaw:\n" + parameterHelp(jigsawParameters()) + "Inputs of watch-band:\n" +
           parameterHelp(watchBandParameters());
}

int runGenerate(const TGenerateRequest& req, std::ostream& out, std::ostream& err) {
    if (lowerExtension(req.Out) != ".svk") {
        err << "sorvik-cli: cannot write \"" << lowerExtension(req.Out) << "\" files; use .svk\n";
        return kExitUsage;
    }
    TBoxJointInput box;
    TJigsawInput jigsaw;
    TWatchBandInput band;
    TDiceCupInput cup;
    TGuideInput guide;
    TGeneratorRun run;
    if (req.Kind == "box-joint") {
        run.Parse = [&](const std::vector<std::string>& sets) {
            std::string e = applySets(boxJointParameters(), box, sets);
            if (e.empty())
                if (auto problem = checkBoxJoint(box))
                    e = problem->Parameter + ": " + problem->Message;
            return e;
        };
        run.Add = [&](TSV_Editor& ed) { return ed.generators().addBoxJoint(box); };
    } else if (req.Kind == "jigsaw") {
        run.Parse = [&](const std::vector<std::string>& sets) {
            return applySets(jigsawParameters(), jigsaw, sets);
        };
        run.Add = [&](TSV_Editor& ed) { return ed.generators().addJigsaw(jigsaw); };
    } else if (req.Kind == "watch-band") {
        run.Parse = [&](const std::vector<std::string>& sets) {
            return applySets(watchBandParameters(), band, sets);
        };
        run.Add = [&](TSV_Editor& ed) { return ed.generators().addWatchBand(band); };
    } else if (req.Kind == "dice-cup") {
        run.Parse = [&](const std::vector<std::string>& sets) {
            std::string e = applySets(diceCupParameters(), cup, sets);
            if (e.empty())
                if (auto problem = checkDiceCup(cup))
                    e = *problem;
            return e;
        };
        run.Add = [&](TSV_Editor& ed) { return ed.generators().addDiceCup(cup); };
    } else if (req.Kind == "golden-guide" || req.Kind == "silver-guide") {
        run.Parse = [&](const std::vector<std::string>& sets) {
            return applySets(guideParameters(), guide, sets);
        };
        const auto kind = req.Kind == "golden-guide" ? TGeneratorCommands::TGuide::Golden
                                                     : TGeneratorCommands::TGuide::WhiteSilver;
        run.Add = [&, kind](TSV_Editor& ed) {
            // The guide's corner at the origin rather than at the corner of a view.
            ed.FViewState.FOffset = {30, 30};
            return ed.generators().addGuide(kind, guide.ShortSide);
        };
    } else {
        err << "sorvik-cli: no generator \"" << req.Kind
            << "\"; use box-joint, jigsaw, watch-band, dice-cup, golden-guide or "
               "silver-guide\n";
        return kExitUsage;
    }
    if (std::string e = run.Parse(req.Sets); !e.empty()) {
        err << "sorvik-cli: " << req.Kind << ": " << e << "\n";
        return kExitUsage;
    }

    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    ed.FLangID = cliLanguage();
    if (!req.Into.empty() && !loadIntoSession(ed, prompts, req.Into, err))
        return kExitFailure;
    if (!run.Add(ed)) {
        auto errors = prompts.shownOf("error");
        err << "sorvik-cli: " << req.Kind << ": "
            << (errors.empty() ? std::string("nothing was generated") : errors.back().Text) << "\n";
        return kExitFailure;
    }
    try {
        writeProjectFile(req.Out, ed.PathList, ed.backdropRecords());
    } catch (const std::exception& e) {
        err << "sorvik-cli: " << e.what() << "\n";
        return kExitFailure;
    }
    out << "Added " << ed.generators().added().size() << " shapes; wrote " << ed.PathList.count()
        << " shapes to " << req.Out << "\n";
    return kExitOk;
}

} // namespace sv::cli

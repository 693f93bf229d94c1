#include "cli/PrickCommand.h"

#include "cli/SorvikCli.h"
#include "editor/SV_Editor.h"
#include "editor/StitchCommands.h"
#include "infra/NumberText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sv::cli {

namespace {

// Clicks land on the drawing's ends and meeting points when they are this close, as the
// window's snapping puts them there.
constexpr float kSnapMm = 0.02f;

struct TPrickFailure {
    int Code;
    std::string Message;
};

TPointF parsePoint(const std::string& text) {
    auto comma = text.find(',');
    double x = 0, y = 0;
    if (comma == std::string::npos || !parseRealText(text.substr(0, comma), x) ||
        !parseRealText(text.substr(comma + 1), y))
        throw TPrickFailure{kExitUsage, "\"" + text + "\" is not a point X,Y in mm"};
    return TPointF::fromDouble(x, y);
}

TPointF snap(TSV_Editor& ed, TPointF p) {
    TPointF best = p;
    double bestD = std::numeric_limits<double>::infinity();
    auto consider = [&](TPointF q) {
        double d = (q - p).length();
        if (d < kSnapMm && d < bestD) {
            bestD = d;
            best = q;
        }
    };
    for (const auto& s : ed.PathList.shapes()) {
        if (s->FShapeType == TSV_Path::kHole || s->FData.isEmpty())
            continue;
        consider(s->FData[0].Point);
        consider(s->FData.lastPoint());
        consider(s->FStartPt);
        consider(s->FEndPt);
    }
    for (const TIntersection& ict : ed.FCrossings.intersections().items())
        consider(ict.FPoint);
    return best;
}

int countHoles(const TShapeList& doc) {
    int n = 0;
    for (const auto& s : doc.shapes())
        n += s->FShapeType == TSV_Path::kHole;
    return n;
}

void failIfRefused(TScriptedPrompts& prompts, size_t errorsBefore, bool acted,
                   const std::string& what) {
    auto errors = prompts.shownOf("error");
    if (errors.size() > errorsBefore)
        throw TPrickFailure{kExitFailure, what + ": " + errors.back().Text};
    if (!acted)
        throw TPrickFailure{kExitFailure, what + ": no shape to prick there"};
}

void configure(TSV_Editor& ed, const TPrickRequest& r) {
    auto colon = r.Iron.find(':');
    double pitch = 0;
    if (colon == std::string::npos || !parseRealText(r.Iron.substr(colon + 1), pitch))
        throw TPrickFailure{kExitUsage, "--iron must be BLADE:PITCH, e.g. D:4"};
    std::string blade = r.Iron.substr(0, colon);
    if (blade != "D" && blade != "F" && blade != "L" && blade != "R")
        throw TPrickFailure{kExitUsage, "the blade type must be D, F, L or R"};
    TPrickingIronGroup* group =
        ed.FPrickingIronGroups.findPrickingIronGroup(blade, false, float(pitch));
    if (!group)
        throw TPrickFailure{kExitFailure, "no built-in iron " + r.Iron};
    // The blade counts the user owns this iron in, as the irons tree offers them.
    const std::vector<int32_t>& counts = group->FAvailableBlades;
    if (std::find(counts.begin(), counts.end(), r.Blades) == counts.end()) {
        std::vector<int32_t> sorted = counts;
        std::sort(sorted.begin(), sorted.end());
        std::string offered;
        for (size_t i = 0; i < sorted.size(); ++i)
            offered += (i == 0                   ? ""
                        : i + 1 == sorted.size() ? " or "
                                                 : ", ") +
                       std::to_string(sorted[i]);
        throw TPrickFailure{kExitUsage, "--blades " + std::to_string(r.Blades) + ": the iron " +
                                            r.Iron + " (" + group->FPrickingIron->FName + ") has " +
                                            offered + " blades"};
    }
    ed.selectPrickingIron(group->FPrickingIron.get(), r.Blades);
    ed.setInvertedStitchMode(r.Reverse);

    TStitchCommands& st = ed.stitches();
    if (r.Mode == "auto") {
        st.FPitchMode = TPitchMode::Auto;
    } else if (r.Mode == "fixed") {
        st.FPitchMode = TPitchMode::Fixed;
    } else if (r.Mode.rfind("holes:", 0) == 0) {
        int32_t n = 0;
        if (!parseIntText(r.Mode.substr(6), n) || n < 3 || n > 1000)
            throw TPrickFailure{kExitUsage, "holes:N needs N from 3 to 1000"};
        st.setNumOfStitchingHoles(n);
    } else {
        throw TPrickFailure{kExitUsage, "--mode must be auto, fixed or holes:N"};
    }
    if (r.Pitch) {
        // The window's pitch box takes the same range; a pitch outside it is refused rather
        // than quietly clamped to something the user did not ask for.
        const double p = *r.Pitch;
        if (!(p >= TStitchCommands::kMinFixedPitchMm && p <= TStitchCommands::kMaxFixedPitchMm))
            throw TPrickFailure{kExitUsage,
                                "--pitch " + formatGeneral(p) + ": the pitch must be from " +
                                    formatGeneral(TStitchCommands::kMinFixedPitchMm) + " to " +
                                    formatGeneral(TStitchCommands::kMaxFixedPitchMm) + " mm"};
        st.setFixedPitch(p);
    }

    if (r.Layer >= 0) {
        if (!ed.PathList.hasLayer(r.Layer))
            throw TPrickFailure{kExitFailure,
                                "the project has no layer " + std::to_string(r.Layer)};
        ed.FActiveLayer = r.Layer;
    }
}

} // namespace

int runPrick(const TPrickRequest& r, std::ostream& out, std::ostream& err) {
    int modes = int(!r.Outline.empty()) + int(!r.Route.empty()) + int(!r.Press.empty());
    if (modes != 1) {
        err << "sorvik-cli: give exactly one of --outline, --route or --press\n";
        return kExitUsage;
    }
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    ed.FLangID = cliLanguage();
    prompts.Answers.push_back(TPromptAnswer::No); // keep duplicates when loading
    if (!ed.loadProject(r.In)) {
        auto errors = prompts.shownOf("error");
        err << "sorvik-cli: " << r.In << ": "
            << (errors.empty() ? std::string("cannot be read") : errors.back().Text) << "\n";
        return kExitFailure;
    }
    prompts.Answers.clear();
    try {
        configure(ed, r);
        TStitchCommands& st = ed.stitches();
        int before = countHoles(ed.PathList);
        size_t errors = prompts.shownOf("error").size();
        if (!r.Outline.empty()) {
            if (r.Outline.size() != 1)
                throw TPrickFailure{kExitUsage, "--outline takes one point"};
            bool acted = st.clickOutline(snap(ed, parsePoint(r.Outline[0])));
            failIfRefused(prompts, errors, acted, "--outline " + r.Outline[0]);
        } else if (!r.Route.empty()) {
            if (r.Route.size() != 2)
                throw TPrickFailure{kExitUsage, "--route takes two points"};
            for (const std::string& p : r.Route) {
                bool acted = st.routeClick(snap(ed, parsePoint(p)));
                failIfRefused(prompts, errors, acted, "--route " + p);
            }
        } else {
            if (r.Press.size() < 2)
                throw TPrickFailure{kExitUsage,
                                    "--press needs a start and at least one more point"};
            for (const std::string& p : r.Press) {
                bool acted = st.pressClick(snap(ed, parsePoint(p)));
                failIfRefused(prompts, errors, acted, "--press " + p);
            }
        }
        int holes = countHoles(ed.PathList) - before;
        if (holes <= 0)
            throw TPrickFailure{kExitFailure, "no hole was laid"};
        writeProjectFile(r.Out, ed.PathList, ed.backdropRecords());
        double pitch = r.Press.empty() ? st.FLastPitch : st.FFixedPitchMm;
        nlohmann::ordered_json result = {{"holes", holes},
                                         {"pitch", std::round(pitch * 10000) / 10000},
                                         {"steps", r.Press.empty() ? st.FLastSteps : holes}};
        out << result.dump() << "\n";
        return kExitOk;
    } catch (const TPrickFailure& f) {
        err << "sorvik-cli: " << f.Message << "\n";
        return f.Code;
    } catch (const std::exception& e) {
        err << "sorvik-cli: " << e.what() << "\n";
        return kExitFailure;
    }
}

} // namespace sv::cli

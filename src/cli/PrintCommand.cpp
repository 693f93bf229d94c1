#include "cli/PrintCommand.h"

#include "app/DataFolder.h"

#include "app/PrintJob.h"
#include "cli/OffscreenApp.h"
#include "cli/SorvikCli.h"
#include "editor/Prompts.h"
#include "editor/SV_Editor.h"
#include "files/OptionsFile.h"
#include "output/PrintLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <vector>

namespace sv::cli {

namespace {

// The sides of the named sheets, short side first.
struct TNamedPaper {
    const char* Name;
    float Short, Long;
};
constexpr TNamedPaper kPapers[] = {
    {"A4", 210, 297},
    {"A3", 297, 420},
    {"Letter", 215.9f, 279.4f},
    {"Legal", 215.9f, 355.6f},
};
// PDF readers refuse pages beyond 200 inches.
constexpr double kMaxPaperSide = 5080; // mm

// A usage error: the message names the option.
struct TUsage {
    std::string Message;
};

std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trimmed(std::string_view t) {
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front())))
        t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back())))
        t.remove_suffix(1);
    return std::string(t);
}

// Numbers as the command line gives them: "12", "12.5", "-3"; nothing else around them.
std::optional<double> number(std::string_view text) {
    const std::string t = trimmed(text);
    if (t.empty())
        return std::nullopt;
    double v = 0;
    const char* end = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), end, v);
    if (ec != std::errc() || p != end || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// "a,b,c" with exactly one of the counts in `counts`.
std::vector<double> numbers(const std::string& option, const std::string& text,
                            std::initializer_list<size_t> counts, const std::string& form) {
    std::vector<double> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::optional<double> v = number(part);
        if (!v)
            throw TUsage{option + " takes " + form + ", not \"" + text + "\""};
        out.push_back(*v);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (std::find(counts.begin(), counts.end(), out.size()) == counts.end())
        throw TUsage{option + " takes " + form + ", not \"" + text + "\""};
    return out;
}

TPaperSetup paperOf(const TPrintRequest& r) {
    TPaperSetup p;
    const std::string name = lower(trimmed(r.Paper));
    bool named = false;
    for (const TNamedPaper& n : kPapers)
        if (name == lower(n.Name)) {
            // Named sheets lie landscape unless asked otherwise, as the preview starts.
            p.Width = n.Long;
            p.Height = n.Short;
            named = true;
        }
    if (!named) {
        const size_t x = name.find('x');
        std::optional<double> w, h;
        if (x != std::string::npos) {
            w = number(name.substr(0, x));
            h = number(name.substr(x + 1));
        }
        if (!w || !h)
            throw TUsage{"--paper takes A4, A3, Letter, Legal or WIDTHxHEIGHT in mm, not \"" +
                         r.Paper + "\""};
        if (!(*w > 0 && *h > 0 && *w <= kMaxPaperSide && *h <= kMaxPaperSide))
            throw TUsage{"--paper: each side must be more than 0 and at most 5080 mm"};
        p.Width = float(*w);
        p.Height = float(*h);
    }
    const bool turn = (r.Portrait && p.landscape()) || (r.Landscape && p.Height > p.Width);
    if (turn)
        std::swap(p.Width, p.Height);
    if (!r.Margins.empty()) {
        std::vector<double> m =
            numbers("--margins", r.Margins, {1, 4}, "L,T,R,B or one length (mm)");
        if (m.size() == 1)
            m = {m[0], m[0], m[0], m[0]};
        p.Margins = {float(m[0]), float(m[1]), float(m[2]), float(m[3])};
    }
    return p;
}

// What the options file gives, and whether it could be read.
struct TOptionsRead {
    bool Ok = true;
    std::string Problem;
};

TOptionsRead readOptions(const TPrintRequest& r, TSV_Editor& ed) {
    const bool named = !r.OptionsFile.empty();
    const std::string path = named ? r.OptionsFile : defaultOptionsFile();
    if (path.empty())
        return {};
    TOptionsReadResult res = readOptionsFile(path, ed.FOptions, ed.FPallet);
    ed.FPallet.refreshCurrentValues();
    if (named && !res.FileFound)
        return {false, path + ": no such options file"};
    if (named && res.FileUnusable)
        return {false, path + ": cannot be read as an options file"};
    return {};
}

} // namespace

std::string defaultOptionsFile() {
    // The options the window keeps in its data folder.
    return (defaultDataFolder() + "/" + kOptionsFileName).toStdString();
}

int runPrint(const TPrintRequest& r, std::ostream& out, std::ostream& err) {
    std::string ext = lower(std::filesystem::path(r.Out).extension().string());
    if (ext != ".pdf") {
        err << "sorvik-cli: print writes PDF files; give OUT a .pdf name\n";
        return kExitUsage;
    }
    TPrintSettings settings;
    try {
        settings.Paper = paperOf(r);
        if (!r.Calibration.empty()) {
            std::vector<double> c =
                numbers("--calibration", r.Calibration, {2}, "X,Y (the measured lengths in mm)");
            settings.Calibration = TPointF::fromDouble(c[0], c[1]);
        }
    } catch (const TUsage& u) {
        err << "sorvik-cli: " << u.Message << "\n";
        return kExitUsage;
    }
    settings.ThicknessFactor = float(r.Thickness);
    settings.HolesAsDots = r.Dots;
    settings.PrintOutsideArea = !r.BlankMargins;
    settings.ShowNotForPrintLines = false;
    if (r.Tiles) {
        settings.Tile = true;
        settings.TileColumns = *r.Tiles;
        if (r.Overlap)
            settings.TileOverlap = float(*r.Overlap);
    }
    // Everything the arguments decide is checked before any file is read; the options
    // file's calibration is held to the same range when it is read.
    if (std::string problem = printSettingsProblem(settings); !problem.empty()) {
        err << "sorvik-cli: " << problem << "\n";
        return kExitUsage;
    }

    TOffscreenApp app;
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    ed.FLangID = cliLanguage();
    if (TOptionsRead o = readOptions(r, ed); !o.Ok) {
        err << "sorvik-cli: " << o.Problem << "\n";
        return kExitFailure;
    }
    if (r.Calibration.empty())
        settings.Calibration = ed.FOptions.FPrintCalibration;
    settings.RulerInside = r.RulerInside || (!r.RulerOutside && ed.FOptions.FPrintRulerInside);
    ed.FOptions.FPrintInColor = r.Color || (!r.NoColor && ed.FOptions.FPrintInColor);
    if (std::string problem = printSettingsProblem(settings); !problem.empty()) {
        err << "sorvik-cli: " << problem << "\n";
        return kExitUsage;
    }

    // Loading asks whether to delete duplicates; the print shows the file as it is.
    prompts.Answers.push_back(TPromptAnswer::No);
    if (!ed.loadProject(r.In)) {
        auto errors = prompts.shownOf("error");
        err << "sorvik-cli: " << r.In << ": "
            << (errors.empty() ? std::string("cannot be read") : errors.back().Text) << "\n";
        return kExitFailure;
    }
    TPrintLayout layout(ed.PathList, settings);
    if (!layout.hasDrawing()) {
        err << "sorvik-cli: " << r.In << ": There is nothing to print.\n";
        return kExitFailure;
    }
    if (layout.offsetsArePixels()) {
        layout.adoptPixelOffsets(layout.nominalPreviewDpi());
        err << "sorvik-cli: note: " << r.In
            << " keeps its print pages in preview pixels (an older version's file); they "
               "are placed as a preview of "
            << TPrintLayout::kNominalPreviewWidth << " x " << TPrintLayout::kNominalPreviewHeight
            << " pixels showed them\n";
    }
    if (settings.Tile)
        if (std::string problem = layout.coverWithTiles(); !problem.empty()) {
            err << "sorvik-cli: " << r.In << ": " << problem << "\n";
            return kExitFailure;
        }
    if (layout.printedPages().empty()) {
        err << "sorvik-cli: " << r.In << ": no print page is marked to print\n";
        return kExitFailure;
    }
    int sheets = 0;
    try {
        sheets = printToPdf(ed, layout, r.Out);
    } catch (const TPrintJobError& e) {
        err << "sorvik-cli: " << e.what() << "\n";
        return kExitFailure;
    }
    out << "Wrote " << sheets << (sheets == 1 ? " sheet" : " sheets") << " to " << r.Out << "\n";
    return kExitOk;
}

} // namespace sv::cli

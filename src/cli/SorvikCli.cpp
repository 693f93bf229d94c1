/*
 * Parses the sorvik-cli command line with CLI11 and runs the single subcommand chosen, returning
 * its exit code. runSorvikCli binds every option to a local variable or request struct, parses,
 * checks --lang against the built-in languages and stores it in cliLanguage, then hands the bound
 * values to the chosen subcommand's run function. info, convert, run, import and fonts are carried
 * out here; the other subcommands go to their own run functions. Options whose absence means "use
 * the default" are parsed into plain variables and become optionals only when the option object
 * reports it was given. Output and errors go only to the streams passed in.
 */
#include "cli/SorvikCli.h"

#include "app/QtPictureReader.h"
#include "app/QtTextLayout.h"
#include "cli/CatalogCommand.h"
#include "cli/CliProject.h"
#include "cli/GenerateCommand.h"
#include "cli/OffscreenApp.h"
#include "cli/PrickCommand.h"
#include "cli/PrintCommand.h"
#include "cli/RenderCommand.h"
#include "cli/StampsCommand.h"
#include "cli/TemplatesCommand.h"
#include "editor/ActionScript.h"
#include "editor/CatalogCommands.h"
#include "editor/RepositoryCommands.h"
#include "editor/SvgImportCommands.h"
#include "editor/TextCommands.h"
#include "editor/TracingCommands.h"
#include "files/OptionsFile.h"
#include "infra/BuiltinTranslations.h"
#include "infra/FileIO.h"
#include "infra/MultiLang.h"
#include "infra/Version.h"
#include "output/ExportDrawing.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <optional>

namespace sv::cli {

namespace {

// Any exception from loading becomes one error line naming the file and kExitFailure; otherwise
// the project's summary is printed as JSON or as text.
int runInfo(const std::string& file, bool asJson, std::ostream& out, std::ostream& err) {
    TCliProject project;
    try {
        loadCliProject(file, project);
    } catch (const std::exception& e) {
        err << "sorvik-cli: " << file << ": " << e.what() << "\n";
        return kExitFailure;
    }
    nlohmann::ordered_json summary = projectSummary(project);
    // The dump uses no indent and keeps non-ASCII as is; the replace handler substitutes invalid
    // UTF-8 in project texts instead of letting nlohmann throw.
    if (asJson)
        out << summary.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << "\n";
    else
        out << summaryText(summary);
    return kExitOk;
}

// Every field false means the export options' usual choice: DXF R14, flipped y, holes as dots, and
// no text, templates, hidden line types or dashes.
struct TConvertFlags {
    bool DxfR12 = false, NoFlipY = false, HolesAsIs = false, WithText = false;
    bool WithTemplates = false, WithHiddenLineTypes = false, WithDash = false;
    double DotRadius = -1; // mm; negative: the options' default
};

// The extension and the dot radius are checked before the input is read, so a usage error never
// costs a load.
int runConvert(const std::string& in, const std::string& outFile, const TConvertFlags& flags,
               std::ostream& out, std::ostream& err) {
    std::string ext = lowerExtension(outFile);
    if (ext != ".svk" && ext != ".svg" && ext != ".dxf") {
        err << "sorvik-cli: cannot write \"" << ext << "\" files; use .svk, .svg or .dxf\n";
        return kExitUsage;
    }
    // A negative radius means the flag was not given and passes; a given value must lie in (0,
    // 1.5]. For example 0 and 2 are rejected, 1.5 is accepted.
    if (flags.DotRadius >= 0 && !(flags.DotRadius > 0 && flags.DotRadius <= 1.5)) {
        err << "sorvik-cli: --dot-radius must be more than 0 and at most 1.5 mm\n";
        return kExitUsage;
    }
    TCliProject project;
    try {
        loadCliProject(in, project);
        // A .svk target is rewritten from the loaded data and ignores every export flag.
        if (ext == ".svk") {
            writeProjectFile(outFile, project.Data);
            out << "Wrote " << project.Data.Document.count() << " shapes to " << outFile << "\n";
            return kExitOk;
        }
        TExportOptions opt; // the options' defaults, then the flags
        opt.rbDxfR14 = !flags.DxfR12;
        opt.chkDXFExportFlipY = !flags.NoFlipY;
        opt.rbHole_AsDot = !flags.HolesAsIs;
        // The option takes a diameter, so a radius of 0.5 mm sets a 1 mm dot.
        if (flags.DotRadius > 0)
            opt.setDotDiameter(float(flags.DotRadius * 2));
        opt.chkSVG_Out_Text = flags.WithText;
        opt.chkSVG_Out_Template = flags.WithTemplates;
        // One flag drives both this option and IncludeHiddenLayers below, so hidden line types and
        // hidden layers are written or left out together.
        opt.chkSVGOPT_DoNotExportHiddenLineType = !flags.WithHiddenLineTypes;
        opt.chkSVGOPT_DoNotOutputStrokeDash = !flags.WithDash;
        // dxfFormat() reads rbDxfR14, so it must be asked only after the flag has been applied to
        // it.
        TExportFormat format = ext == ".svg" ? TExportFormat::Svg : opt.dxfFormat();
        TExportView view;
        view.IncludeHiddenLayers = flags.WithHiddenLineTypes;
        // The reported count is the number exportDrawing returns, which can differ from the
        // document's shape count when shapes are left out.
        int n = exportDrawing(project.Data.Document, project.Pallet.entries(), opt, format, outFile,
                              {}, view);
        out << "Wrote " << n << " shapes to " << outFile << "\n";
    } catch (const std::exception& e) {
        err << "sorvik-cli: " << e.what() << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

// Builds a full editor session with scripted prompts, optionally loads IN, runs the action script
// on it and either prints a summary or writes the result.
int runActions(const std::string& in, const std::string& script, const std::string& outFile,
               const std::string& dataFolder, std::ostream& out, std::ostream& err) {
    // An empty output is allowed (summary only); any other name must end in .svk.
    if (!outFile.empty() && lowerExtension(outFile) != ".svk") {
        err << "sorvik-cli: cannot write \"" << lowerExtension(outFile) << "\" files; use .svk\n";
        return kExitUsage;
    }
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    ed.FLangID = cliLanguage();
    // Texts typed by the script are laid out with the installed fonts, as in the window.
    TOffscreenApp app;
    // TOffscreenApp is declared before the layout and the picture reader, so as a local it is
    // destroyed after them.
    TQtTextLayout textLayout;
    ed.texts().FLayout = &textLayout;
    // Pictures for backdrop: items (every page of a PDF, there being no one to ask).
    TQtPictureReader pictures;
    ed.tracing().FReader = &pictures;
    // The default font is picked for "en" from the installed families, then matched to an entry of
    // that same list.
    const std::vector<std::string> families = textLayout.families();
    ed.texts().FSettings.Family = fontListChoice(chooseDefaultFont("", "en", families), families);
    // Loading asks whether to delete duplicates; a script must not lose shapes unasked.
    prompts.Answers.push_back(TPromptAnswer::No);
    // "new" starts from an empty drawing, as the window does without a file.
    if (in != "new" && !ed.loadProject(in)) {
        auto errors = prompts.shownOf("error");
        err << "sorvik-cli: " << in << ": "
            << (errors.empty() ? std::string("cannot be read") : errors.back().Text) << "\n";
        return kExitFailure;
    }
    // The queued No was meant only for the load; clearing it keeps a prompt raised by the script
    // from consuming it, including when loading asked nothing.
    prompts.Answers.clear();
    // Only a script that places templates needs the repository (and unpacks the
    // built-in templates into the data folder the first time).
    if (script.find("template:") != std::string::npos)
        ed.templates().open(dataFolder.empty() ? windowDataFolder() : dataFolder);
    // A script that gives leathers reads the catalog (and never writes it).
    if (script.find("leather:") != std::string::npos)
        ed.catalog().open(dataFolder.empty() ? windowDataFolder() : dataFolder);
    // Errors of the script are reported as one line and kExitFailure; nothing is written.
    try {
        runActionScript(ed, prompts, script);
    } catch (const TActionScriptError& e) {
        err << "sorvik-cli: " << e.what() << "\n";
        return kExitFailure;
    }
    // Without -o nothing is written: the resulting drawing's summary is printed as one JSON line.
    if (outFile.empty()) {
        out << documentSummary(ed.PathList)
                   .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << "\n";
        return kExitOk;
    }
    try {
        // The backdrop records are written with the shapes, so tracing images the script added
        // stay in the project.
        writeProjectFile(outFile, ed.PathList, ed.backdropRecords());
    } catch (const std::exception& e) {
        err << "sorvik-cli: " << e.what() << "\n";
        return kExitFailure;
    }
    out << "Wrote " << ed.PathList.count() << " shapes to " << outFile << "\n";
    return kExitOk;
}

// Into empty means a new project; Width is set only when --width was given.
struct TImportRequest {
    std::string In, Out, Into;
    bool Split = false;
    bool Outline = false;
    std::optional<double> Width;
};

// What "Import SVG File" does with these answers: split mode (the question's default
// button) unless --outline, the drawing's own width unless --width. Nothing is written on
// any error.
int runImport(const TImportRequest& req, std::ostream& out, std::ostream& err) {
    // The output name is checked before anything is read.
    if (lowerExtension(req.Out) != ".svk") {
        err << "sorvik-cli: cannot write \"" << lowerExtension(req.Out) << "\" files; use .svk\n";
        return kExitUsage;
    }
    // The negated comparison also turns away NaN, not only zero and negative widths.
    if (req.Width && !(*req.Width > 0)) {
        err << "sorvik-cli: --width must be above 0 mm\n";
        return kExitFailure;
    }
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    ed.FLangID = cliLanguage();
    // The project to import into is loaded first; loadIntoSession writes its own error message.
    if (!req.Into.empty() && !loadIntoSession(ed, prompts, req.Into, err))
        return kExitFailure;
    int added = 0;
    // Texts of the drawing are set in the installed fonts, as in the window.
    TOffscreenApp app;
    TQtTextLayout textLayout;
    try {
        // Reading the SVG can throw; its warnings are printed but do not stop the import.
        const TSvgImport drawing = TSvgImport::fromFile(req.In, &textLayout);
        for (const std::string& w : drawing.warnings())
            err << "sorvik-cli: " << req.In << ": " << w << "\n";
        added = importSvgDrawing(ed, drawing,
                                 req.Outline ? TSvgImportMode::Outline : TSvgImportMode::Split,
                                 req.Width ? *req.Width : drawing.width());
        // The whole session is written, so with --into the written count includes the existing
        // shapes: 20 existing and 5 imported print "Imported 5 shapes; wrote 25 shapes".
        writeProjectFile(req.Out, ed.PathList, ed.backdropRecords());
    } catch (const std::exception& e) {
        err << "sorvik-cli: " << req.In << ": " << e.what() << "\n";
        return kExitFailure;
    }
    out << "Imported " << added << " shapes; wrote " << ed.PathList.count() << " shapes to "
        << req.Out << "\n";
    return kExitOk;
}

// Lists the installed font families one per line while an offscreen Qt application object exists.
int runFonts(std::ostream& out) {
    TOffscreenApp app;
    for (const std::string& family : systemFontFamilies())
        out << family << "\n";
    return kExitOk;
}

} // namespace

// A function-local static that holds the message language for the whole process; it starts at the
// fallback language, runSorvikCli overwrites it after validation, and each editor copies it into
// FLangID when built.
std::string& cliLanguage() {
    static std::string lang(kFallbackLanguage);
    return lang;
}

// Declares all subcommands, parses args, validates --lang and dispatches; every path returns an
// exit code.
int runSorvikCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{std::string(kProductName) + " command line: the drawing engine without a window",
                 "sorvik-cli"};
    app.set_version_flag("--version", std::string(kProductName) + " ver" + kProductVersion);
    // At most one subcommand; none at all is allowed and ends in the help text at the end.
    app.require_subcommand(0, 1);
    // The language is parsed into a local and stored only after it is checked, so a wrong code
    // never reaches cliLanguage.
    std::string lang(kFallbackLanguage);
    app.add_option("--lang", lang,
                   "Language of the messages: a code of View > Language (default en)");

    std::string infoFile;
    bool infoJson = false;
    CLI::App* info = app.add_subcommand("info", "Summarise a project file");
    info->add_option("FILE", infoFile, "Project file (.svk)")->required();
    info->add_flag("--json", infoJson, "Print one JSON object");

    std::string convIn, convOut;
    TConvertFlags conv;
    CLI::App* convert = app.add_subcommand(
        "convert", std::string("Read a project and write it as a project (.svk), SVG or DXF at "
                               "true scale. ") +
                       kDxfUnitsNote);
    convert->add_option("IN", convIn, "Project file to read (.svk)")->required();
    convert->add_option("OUT", convOut, "File to write (.svk, .svg or .dxf)")->required();
    convert->add_flag("--dxf-r12", conv.DxfR12, "DXF release 12 instead of release 14");
    convert->add_flag("--no-flip-y", conv.NoFlipY, "Release 12: keep y pointing down");
    convert->add_flag("--holes-as-is", conv.HolesAsIs, "Stitching holes as outlines, not dots");
    convert->add_option("--dot-radius", conv.DotRadius, "Radius of hole dots in mm");
    convert->add_flag("--with-text", conv.WithText, "Include text shapes and dimensions");
    convert->add_flag("--with-templates", conv.WithTemplates, "Include placed templates");
    convert->add_flag("--with-hidden-line-types", conv.WithHiddenLineTypes,
                      "Include the shapes the project keeps hidden (hidden layers)");
    convert->add_flag("--with-dash", conv.WithDash, "Write dash patterns");

    CLI::App* fontsCmd = app.add_subcommand("fonts", "List the font families texts can be set in");

    std::string runIn, runScript, runOut;
    CLI::App* runCmd = app.add_subcommand("run", "Run editor commands on a project");
    runCmd->add_option("IN", runIn, "Project file to read (.svk), or new for an empty drawing")
        ->required();
    runCmd->add_option("--actions", runScript, "Commands separated by ';' (see README)")
        ->required();
    runCmd->add_option("-o,--output", runOut, "Write the result here (.svk)");
    // run, templates, catalog and stamps all bind --data-folder to this one variable; only one
    // subcommand runs, so they never clash. Empty means the window's data folder.
    std::string dataFolder;
    runCmd->add_option("--data-folder", dataFolder,
                       "Data folder whose template repository and leather catalog template: "
                       "and leather: items use (default: the window's)");

    bool templatesJson = false;
    CLI::App* templatesCmd = app.add_subcommand(
        "templates", "List the template repository: folders, templates, GUIDs and sizes in mm");
    templatesCmd->add_flag("--json", templatesJson, "Print one JSON object");
    templatesCmd->add_option("--data-folder", dataFolder,
                             "Data folder holding the repository (default: the window's)");

    bool catalogJson = false;
    std::string catalogFile, catalogShop, catalogOut;
    CLI::App* catalogCmd =
        app.add_subcommand("catalog", "The leather catalog: list, import or export shops");
    // Exactly one of list, import or export must follow catalog, which lets the dispatch treat the
    // remaining case as export.
    catalogCmd->require_subcommand(1);
    CLI::App* catalogList = catalogCmd->add_subcommand("list", "List shops, brands and leathers");
    catalogList->add_flag("--json", catalogJson, "Print one JSON object");
    CLI::App* catalogImport =
        catalogCmd->add_subcommand("import", "Import a shop from a .ctlg export");
    catalogImport->add_option("FILE", catalogFile, "The export to read (.ctlg)")->required();
    CLI::App* catalogExport = catalogCmd->add_subcommand("export", "Export a shop to a .ctlg file");
    catalogExport->add_option("SHOP", catalogShop, "The shop's GUID or name")->required();
    catalogExport->add_option("OUT", catalogOut, "The file to write (.ctlg)")->required();
    for (CLI::App* sub : {catalogList, catalogImport, catalogExport})
        sub->add_option("--data-folder", dataFolder,
                        "Data folder holding the catalogs (default: the window's)");

    TPrickRequest prick;
    CLI::App* prickCmd =
        app.add_subcommand("prick", "Lay stitching holes as the stitch tool does for some clicks");
    prickCmd->add_option("IN", prick.In, "Project file to read (.svk)")->required();
    prickCmd->add_option("-o,--output", prick.Out, "Project file to write (.svk)")->required();
    prickCmd->add_option("--iron", prick.Iron, "Built-in iron BLADE:PITCH (D, F, L or R)")
        ->required();
    prickCmd->add_option("--blades", prick.Blades, "Blade count (press mode)");
    prickCmd->add_option("--mode", prick.Mode, "auto, fixed or holes:N");
    prickCmd->add_option("--pitch", prick.Pitch, "Fixed pitch in mm (default: the iron's)");
    prickCmd->add_flag("--reverse", prick.Reverse, "Lay the holes inverted");
    prickCmd->add_option("--layer", prick.Layer, "Layer id for the new holes");
    prickCmd->add_option("--outline", prick.Outline, "A point X,Y on a closed outline");
    // --route takes exactly two points, start and end.
    prickCmd->add_option("--route", prick.Route, "Start and end X1,Y1 X2,Y2")->expected(2);
    // take_all keeps every value of repeated --press options instead of only the last.
    prickCmd->add_option("--press", prick.Press, "Start, then each press target X,Y (repeat)")
        ->take_all();

    TImportRequest importReq;
    // Parsed into a plain double so that importReq.Width is set only when the option object
    // reports --width was given; the 0 here never reaches runImport.
    double importWidth = 0;
    CLI::App* importCmd = app.add_subcommand(
        "import", "Import an SVG drawing into a project, as the Import SVG File command does");
    importCmd->add_option("IN", importReq.In, "SVG file to read (.svg)")->required();
    importCmd->add_option("OUT", importReq.Out, "Project file to write (.svk)")->required();
    // The mode is chosen from Outline alone, so --split only names the default; giving both is a
    // parse error.
    CLI::Option* splitOpt = importCmd->add_flag("--split", importReq.Split,
                                                "Lines and curves as separate shapes (default)");
    importCmd->add_flag("--outline", importReq.Outline, "One outline shape per element")
        ->excludes(splitOpt);
    CLI::Option* widthOpt = importCmd->add_option(
        "--width", importWidth, "Width of the imported drawing in mm (default: its own)");
    importCmd->add_option("--into", importReq.Into, "Project to import into (default: a new one)");

    TRenderRequest render;
    CLI::App* renderCmd = app.add_subcommand(
        "render", "Paint the drawing into a PNG picture, framed as View All frames it");
    renderCmd->add_option("IN", render.In, "Project file to read (.svk)")->required();
    renderCmd->add_option("OUT", render.Out, "Picture to write (.png)")->required();
    renderCmd->add_option("--scale", render.Scale, "Pixels per mm (default 10)");
    renderCmd->add_flag("--white", render.White, "White background instead of black");
    renderCmd->add_flag("--print", render.Print, "The printed look: white paper, no grid");
    renderCmd->add_option("--data-folder", render.DataFolder,
                          "Data folder whose leather catalog fills shapes given a leather "
                          "(default: the window's)");

    TPrintRequest print;
    CLI::App* printCmd = app.add_subcommand(
        "print", "Print the drawing's print pages into a PDF file at true scale");
    printCmd->add_option("IN", print.In, "Project file to read (.svk)")->required();
    printCmd->add_option("OUT", print.Out, "PDF file to write (.pdf)")->required();
    printCmd->add_option("--paper", print.Paper,
                         "A4, A3, Letter, Legal (landscape unless --portrait) or WIDTHxHEIGHT "
                         "in mm (default A4)");
    CLI::Option* landscape =
        printCmd->add_flag("--landscape", print.Landscape, "Lay the sheet wider than high");
    CLI::Option* portrait =
        printCmd->add_flag("--portrait", print.Portrait, "Lay the sheet higher than wide");
    // Giving both --landscape and --portrait is a parse error.
    landscape->excludes(portrait);
    printCmd->add_option("--margins", print.Margins,
                         "L,T,R,B in mm, or one length for all four (default 15)");
    printCmd->add_option("--calibration", print.Calibration,
                         "X,Y: the measured lengths of the printed 100 mm scales (default: the "
                         "options file's, else 100,100)");
    printCmd->add_option("--options", print.OptionsFile,
                         "Options file to take calibration, line types, colour and scale "
                         "placement from (default: the window's)");
    // Kept as plain values and copied into the request's optionals only when given, so runPrint
    // can tell "not given" from any number.
    int printTiles = 0;
    double printOverlap = 0;
    CLI::Option* tiles =
        printCmd->add_option("--tiles", printTiles,
                             "Tile the drawing from the first page in this many columns (1 to 20)");
    // --overlap without --tiles is a parse error.
    CLI::Option* overlap = printCmd
                               ->add_option("--overlap", printOverlap,
                                            "Overlap of the tiles in mm (0 to 20, default 10)")
                               ->needs(tiles);
    printCmd->add_option("--thickness", print.Thickness,
                         "Line thickness factor (0.1 to 10, default 1)");
    printCmd->add_flag("--dots", print.Dots, "Stitching holes as dots of radius 0.25 mm");
    CLI::Option* color = printCmd->add_flag("--color", print.Color, "Lines in their colours");
    printCmd->add_flag("--no-color", print.NoColor, "Lines in black")->excludes(color);
    CLI::Option* inside = printCmd->add_flag("--ruler-inside", print.RulerInside,
                                             "The 100 mm scales start at the printable corner");
    printCmd->add_flag("--ruler-outside", print.RulerOutside, "The scales start 5 mm outside it")
        ->excludes(inside);
    printCmd->add_flag("--blank-margins", print.BlankMargins,
                       "Print nothing in the margins (always so with --tiles)");

    // Height and gap become optional values only when --height or --gap was given.
    std::string stampsSet, stampsText;
    double stampsHeight = 0, stampsGap = 0;
    CLI::App* stampsCmd =
        app.add_subcommand("stamps", "Letter stamp sets: list them, or check a text against one");
    // stamps requires exactly one of list or check.
    stampsCmd->require_subcommand(1);
    CLI::App* stampsList = stampsCmd->add_subcommand("list", "List the stamp sets");
    CLI::App* stampsCheck = stampsCmd->add_subcommand(
        "check", "Line widths, missing letters and letters short in number for a text");
    stampsCheck->add_option("SET", stampsSet, "The stamp set's name")->required();
    stampsCheck->add_option("TEXT", stampsText, "The text to stamp (\\n between lines)")
        ->required();
    CLI::Option* heightOpt = stampsCheck->add_option("--height", stampsHeight,
                                                     "Stamp height in mm (default: the file's)");
    CLI::Option* gapOpt = stampsCheck->add_option("--gap", stampsGap,
                                                  "Gap between lines in mm (default: the file's)");
    for (CLI::App* sub : {stampsList, stampsCheck})
        sub->add_option("--data-folder", dataFolder,
                        "Data folder holding the stamp sets (default: the window's)");

    std::string translationsOut;
    CLI::App* translationsCmd =
        app.add_subcommand("translations", "The program's table of interface texts");
    // translations requires its export subcommand.
    translationsCmd->require_subcommand(1);
    CLI::App* translationsExport = translationsCmd->add_subcommand(
        "export", "Write the built-in table in the form View > Language imports: a starting "
                  "point for your own translation");
    translationsExport->add_option("OUT", translationsOut, "The file to write (.tsv)")->required();

    TGenerateRequest generate;
    CLI::App* generateCmd = app.add_subcommand(
        "generate",
        "Write a generated pattern (box joint, jigsaw puzzle, watch band) as a project");
    generateCmd->add_option("KIND", generate.Kind, "box-joint, jigsaw or watch-band")->required();
    generateCmd->add_option("OUT", generate.Out, "Project file to write (.svk)")->required();
    // Every --set NAME=VALUE is kept, in order.
    generateCmd->add_option("--set", generate.Sets, "NAME=VALUE: one input (repeat; see below)")
        ->take_all();
    generateCmd->add_option("--into", generate.Into,
                            "Project to add the pattern to (default: a new one)");
    generateCmd->footer(generateHelp());

    // CLI11 parses the arguments in reverse order from a vector.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // CLI11's help and version exceptions derive from ParseError, so they must be caught before
    // it; any other parse error prints the message followed by the top-level help and returns
    // kExitUsage.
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
    {
        // Runs after parsing, so --help and --version answer whatever --lang says. The loop
        // gathers every built-in code for the message, so an unknown code such as "xx" is answered
        // with the full list.
        bool known = false;
        std::string codes;
        for (const TBuiltinLanguage& l : builtinLanguages()) {
            known = known || l.code == lang;
            codes += (codes.empty() ? "" : ", ") + std::string(l.code);
        }
        if (!known) {
            err << "sorvik-cli: no language \"" << lang << "\"; use one of " << codes << "\n";
            return kExitUsage;
        }
        cliLanguage() = lang;
    }
    // Only one subcommand can have been parsed, so the order of these tests chooses nothing.
    if (*info)
        return runInfo(infoFile, infoJson, out, err);
    if (*convert)
        return runConvert(convIn, convOut, conv, out, err);
    if (*prickCmd)
        return runPrick(prick, out, err);
    if (*renderCmd)
        return runRender(render, out, err);
    if (*importCmd) {
        // The width becomes part of the request only when --width appeared on the command line.
        if (*widthOpt)
            importReq.Width = importWidth;
        return runImport(importReq, out, err);
    }
    // Tiles and overlap are copied only when given, keeping runPrint's own defaults otherwise.
    if (*printCmd) {
        if (*tiles)
            print.Tiles = printTiles;
        if (*overlap)
            print.Overlap = printOverlap;
        return runPrint(print, out, err);
    }
    if (*stampsCmd) {
        // The folder is resolved once for both stamp subcommands.
        const std::string folder = dataFolder.empty() ? windowDataFolder() : dataFolder;
        if (*stampsList)
            return runStampsList(folder, out, err);
        // A typed "\n" starts a new line, as the simulator's text box would.
        std::string text;
        // Only a backslash followed by n becomes a line break; other backslashes stay. Typed as
        // backslash, backslash, n, the first backslash is kept and the second pair becomes a
        // break.
        for (size_t i = 0; i < stampsText.size(); ++i) {
            if (stampsText[i] == '\\' && i + 1 < stampsText.size() && stampsText[i + 1] == 'n') {
                text += '\n';
                ++i;
            } else {
                text += stampsText[i];
            }
        }
        return runStampsCheck(folder, stampsSet, text,
                              *heightOpt ? std::optional<double>(stampsHeight) : std::nullopt,
                              *gapOpt ? std::optional<double>(stampsGap) : std::nullopt, out, err);
    }
    // The built-in table is written in one step; it is then loaded again only to count the
    // fallback language's texts and the languages for the message.
    if (*translationsCmd) {
        try {
            writeFileAtomically(translationsOut, builtinTranslationTable());
        } catch (const std::exception& e) {
            err << "sorvik-cli: " << e.what() << "\n";
            return kExitFailure;
        }
        TMultiLang table;
        loadBuiltinTranslations(table);
        out << "Wrote " << table.language(kFallbackLanguage)->size() << " texts in "
            << table.languages().size() << " languages to " << translationsOut << "\n";
        return kExitOk;
    }
    if (*generateCmd)
        return runGenerate(generate, out, err);
    if (*runCmd)
        return runActions(runIn, runScript, runOut, dataFolder, out, err);
    // An empty --data-folder means the window's data folder, as for catalog and stamps.
    if (*templatesCmd)
        return runTemplates(dataFolder.empty() ? windowDataFolder() : dataFolder, templatesJson,
                            out, err);
    if (*catalogCmd) {
        const std::string folder = dataFolder.empty() ? windowDataFolder() : dataFolder;
        if (*catalogList)
            return runCatalogList(folder, catalogJson, out, err);
        if (*catalogImport)
            return runCatalogImport(folder, catalogFile, out, err);
        // The catalog needs exactly one subcommand and the other two returned above, so only
        // export is left here.
        return runCatalogExport(folder, catalogShop, catalogOut, out, err);
    }
    if (*fontsCmd)
        return runFonts(out);
    // Reached when no subcommand was given: the help text is printed and the exit code is success.
    out << app.help();
    return kExitOk;
}

} // namespace sv::cli

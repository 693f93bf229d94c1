/*
 * Drives sorvik-cli in-process through run() and checks its exit code, stdout and stderr for the
 * commands version, help, info, convert, run, prick, render, import and templates. Results are
 * mostly checked by running info --json on the written file, or by reading the file's bytes or
 * pixels. Across the commands, exit code 0 means success. Code 1 means the input could not be read
 * or the work could not be done, and code 2 means the arguments themselves are wrong. Every
 * failing case also checks that no output file was left behind. Inputs are either the shared older
 * project or drawings built in memory with TShapeList and saved by writeProjectFile into a TempDir
 * named after the process and the test.
 */
#include "CliFixture.h"

#include <gtest/gtest.h>

#include <sstream>

// The version line is compared byte for byte, including its newline; help only needs to name the
// program.
TEST(Cli, VersionAndHelp) {
    CliRun v = run({"--version"});
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.out, "Sorvik ver3.0.2\n");
    CliRun h = run({"--help"});
    EXPECT_EQ(h.code, 0);
    EXPECT_NE(h.out.find("sorvik-cli"), std::string::npos);
}

TEST(Cli, UnknownArgumentsAreUsageErrors) {
    // An unknown option and an unknown command are both usage errors. Each gives code 2, a usage
    // text on stderr and nothing on stdout.
    for (auto args : std::vector<std::vector<std::string>>{{"--frobnicate"}, {"nosuchcommand"}}) {
        CliRun r = run(args);
        EXPECT_EQ(r.code, 2) << args[0];
        EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

#include "files/PrickingIronsFile.h"
#include "files/ProjectFile.h"
#include "infra/FileIO.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace {
// Path of the shared input project, built from the SORVIK_TEST_DATA_DIR macro. Later tests rely on
// it having two layers, two holes on one iron, a largest id of 7, a single print area and a line
// as shape 1.
const std::string kOlderProject = std::string(SORVIK_TEST_DATA_DIR) + "/project/older_2_0_8.svk";
} // namespace

// Checks the JSON summary's values and also that every top-level key is present, including memo,
// whose value is not checked.
TEST(Cli, InfoJsonSummarisesAProject) {
    CliRun r = run({"info", kOlderProject, "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["layers"].size(), 2u);
    // The first layer's name must come back as the exact Unicode text, so non-ASCII names survive
    // both reading and JSON output.
    EXPECT_EQ(j["layers"][0]["name"], "\u578B\u7D19");
    EXPECT_EQ(j["layers"][1]["visible"], false);
    EXPECT_EQ(j["counts"]["S_HOLE"], 2);
    EXPECT_EQ(j["holes"]["count"], 2);
    EXPECT_EQ(j["holes"]["irons"], 1);
    ASSERT_EQ(j["bounds"].size(), 4u);
    EXPECT_EQ(j["print_areas"].size(), 1u);
    EXPECT_EQ(j["max_id"], 7);
    ASSERT_TRUE(j["crossings"].is_object());
    for (const char* key :
         {"layers", "counts", "holes", "bounds", "print_areas", "crossings", "memo", "max_id"})
        EXPECT_TRUE(j.contains(key)) << key;
    // Without --json the same command must also succeed; its text output is not inspected.
    EXPECT_EQ(run({"info", kOlderProject}).code, 0);
}

// The first two lines cross at (5,5), and the second ends at (10,0) where the third begins, so the
// summary must report exactly one crossing and one touch. The first and third lines share no
// point.
TEST(Cli, InfoCountsMeetingPointsAsTheProgramFindsThem) {
    TempDir dir;
    TShapeList doc;
    auto line = [&](TPointF a, TPointF b) {
        // Each path takes a fresh id from doc.nextId() before it is added, and goes on layer 0.
        auto s = std::make_shared<TSV_Path>(0, 0xFF000000, 1.0f, TDashStyle::Solid, doc.nextId());
        s->drawLinePath(a, b);
        doc.add(s, 0);
    };
    line({0, 0}, {10, 10}); // an X with the next line
    line({0, 10}, {10, 0}); // ... whose end touches the next one's start
    line({10, 0}, {20, 0});
    std::string file = dir.file("x.svk");
    // The empty braces pass no tracing pictures, so the file holds only the shapes.
    writeProjectFile(file, doc, {});
    CliRun r = run({"info", file, "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["crossings"]["crossing"], 1);
    EXPECT_EQ(j["crossings"]["touch"], 1);
}

// Converts the older project, then converts the result again. Equal bytes show the writer is
// stable, and an equal info summary shows nothing was lost in the first conversion.
TEST(Cli, ConvertWritesTheCurrentFormatStably) {
    TempDir dir;
    std::string once = dir.file("once.svk"), twice = dir.file("twice.svk");
    CliRun first = run({"convert", kOlderProject, once});
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(run({"convert", once, twice}).code, 0);
    EXPECT_EQ(sv::readFileBytes(once), sv::readFileBytes(twice));
    EXPECT_EQ(run({"info", once, "--json"}).out, run({"info", kOlderProject, "--json"}).out);
}

TEST(Cli, BadFilesAndArguments) {
    TempDir dir;
    std::string bad = dir.file("bad.svk");
    // Truncated JSON, so reading this project must fail with code 1 rather than crash.
    sv::writeFileAtomically(bad, "{\"layers\": [");
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"info", bad}, 1},
        {{"info", dir.file("missing.svk")}, 1},
        {{"convert", bad, dir.file("out.svk")}, 1},
        {{"info"}, 2},
        {{"info", kOlderProject, "--frob"}, 2},
        {{"convert", kOlderProject}, 2},
        {{"convert", kOlderProject, dir.file("out.xyz")}, 2},
    };
    for (const Case& c : cases) {
        CliRun r = run(c.args);
        // The second argument is printed only when present, because the bare {"info"} case has
        // just one.
        EXPECT_EQ(r.code, c.code) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_FALSE(r.err.empty());
    }
    // Only out.svk is checked, since it is the target of the failing convert of the bad file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.svk"))); // nothing written on failure
}

// A pricking irons file is a different kind of file. Converting it to a project or to SVG must
// fail with code 1, name that kind in the message and create neither target.
TEST(Cli, OtherKindsOfFileAreRefusedAndNothingIsWritten) {
    TempDir dir;
    TPrickingIronGroups irons;
    // Fills the groups with the built-in irons, so the saved irons file has content to refuse.
    irons.createSystemPrickingIrons(false, "en");
    const std::string ironsFile = dir.file("irons.svkp");
    sv::writeFileAtomically(ironsFile, sv::prickingIronsFileText(irons));
    for (const char* out : {"out.svk", "out.svg"}) {
        CliRun r = run({"convert", ironsFile, dir.file(out)});
        EXPECT_EQ(r.code, 1) << out;
        EXPECT_NE(r.err.find("pricking irons file"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file(out)));
    }
}

TEST(Cli, AHolesPitchIsKeptWhenNoIronHasIt) {
    // A French hole of 3.7 mm: no built-in French iron has that pitch, and reading the
    // file must not turn it into another iron's.
    TempDir dir;
    const std::string drawn = dir.file("drawn.svk"), back = dir.file("back.svk");
    // Draws a 40 mm line, picks the F iron at 3.85 mm and pricks along the line with the stitch
    // tool. The resulting file then holds holes that carry that pitch.
    ASSERT_EQ(run({"run", "new", "--actions",
                   "tool:sbLine; click:0,0; click:40,0; iron:F:3.85; tool:sbStitch; click:0,0;"
                   " click:40,0",
                   "-o", drawn})
                  .code,
              0);
    std::string text = sv::readFileBytes(drawn);
    // The pitch is saved as text of the float 3.85 widened to double, so the search string must
    // match that exact digit string.
    const std::string from = R"("bt":"F","p":"3.8499999046325684")";
    ASSERT_NE(text.find(from), std::string::npos) << text.substr(0, 2000);
    // Every occurrence is replaced. Searching again from the start ends, because the replacement
    // text no longer matches.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from))
        text.replace(at, from.size(), R"("bt":"F","p":"3.7")");
    sv::writeFileAtomically(drawn, text);
    ASSERT_EQ(run({"convert", drawn, back}).code, 0);
    // The saved project has three bytes ahead of its JSON text, so they are skipped before
    // parsing.
    auto j = nlohmann::json::parse(sv::readFileBytes(back).substr(3));
    int holes = 0;
    for (const auto& s : j["shapes"])
        if (s.contains("pr")) {
            ++holes;
            EXPECT_EQ(s["pr"]["bt"], "F");
            // Comparing as float makes the check independent of how many digits the writer uses
            // for 3.7.
            EXPECT_EQ(std::stof(s["pr"]["p"].get<std::string>()), 3.7f);
        }
    // Requiring more than five holes makes sure the loop above really inspected pricked shapes,
    // not an empty list.
    EXPECT_GT(holes, 5);
}

// Items are separated by semicolons and may carry an argument after a colon. The space after
// "Lining" is not kept, since the layer's name must read "Lining".
TEST(Cli, RunAppliesActionsInOrder) {
    TempDir dir;
    std::string out = dir.file("out.svk");
    CliRun r = run({"run", kOlderProject, "--actions",
                    "actLayer_AddNewLayer; actLayer_ChangeName:Lining ;select:1;"
                    "actDeleteSelectedShapes",
                    "-o", out});
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(run({"info", out, "--json"}).out);
    ASSERT_EQ(j["layers"].size(), 3u);
    EXPECT_EQ(j["layers"][0]["name"], "Lining");  // the active layer was renamed
    EXPECT_EQ(j["layers"][1]["name"], "Layer 3"); // added below the active layer
    EXPECT_EQ(j["counts"].count("LINE"), 0u);     // shape 1 was the line

    // Questions: "no" keeps a layer that holds shapes, the default (yes) deletes it.
    auto layersAfter = [&](const std::string& script) {
        // Without -o, run prints the resulting project's JSON summary on stdout, which is parsed
        // here for its layers.
        CliRun rr = run({"run", kOlderProject, "--actions", script});
        EXPECT_EQ(rr.code, 0) << rr.err;
        return nlohmann::json::parse(rr.out)["layers"].size();
    };
    // A leading "no" answers the question that deleting a non-empty layer asks, so both layers
    // remain. Without it the default answer deletes the layer, leaving one.
    EXPECT_EQ(layersAfter("no;actLayer_DeleteLayer"), 2u);
    EXPECT_EQ(layersAfter("actLayer_DeleteLayer"), 1u);
}

// The README's example: a new drawing, a rectangle drawn with two clicks, pricked round
// with a 4 mm diamond iron by a click on its outline.
TEST(Cli, RunDrawsAndPricksANewDrawing) {
    // The rectangle is 60 by 40 mm, 200 mm round. One stitch click on its bottom edge at (30,0)
    // pricks the whole outline with the 4 mm diamond iron.
    TempDir dir;
    std::string out = dir.file("rect.svk");
    CliRun r = run({"run", "new", "--actions",
                    "tool:sbRect; click:0,0; click:60,40; iron:D:4; tool:sbStitch; click:30,0",
                    "-o", out});
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(run({"info", out, "--json"}).out);
    // The rectangle is stored as four separate LINE shapes.
    EXPECT_EQ(j["counts"]["LINE"], 4);
    // Every hole the summary counts must be an S_HOLE shape.
    EXPECT_EQ(j["holes"]["count"], j["counts"]["S_HOLE"]);
    EXPECT_GE(j["holes"]["count"].get<int>(), 45); // 200 mm round at about 4 mm
}

// Each script fails at some item, in the last one only after an earlier item has already run. None
// may write the output file.
TEST(Cli, RunStopsAtTheFirstBadItemAndWritesNothing) {
    TempDir dir;
    std::string out = dir.file("out.svk");
    for (const char* script : {"actNoSuchThing", "select:999", "select:x", "mouse:1",
                               "actSelectAll:5", "actLayer_AddNewLayer;actUngroup"}) {
        CliRun r = run({"run", kOlderProject, "--actions", script, "-o", out});
        EXPECT_EQ(r.code, 1) << script;
        // The message must quote the item it stopped at.
        EXPECT_NE(r.err.find('"'), std::string::npos) << r.err; // names the item
        EXPECT_FALSE(std::filesystem::exists(out)) << script;
    }
    EXPECT_EQ(run({"run", kOlderProject}).code, 2); // --actions is required
}

// The output format is chosen by the target's extension, and extra options go after the positional
// arguments. The default DXF carries AC1014, while --dxf-r12 must not, as checked after the loop.
TEST(Cli, ConvertExportsSvgAndDxf) {
    TempDir dir;
    struct Case {
        std::vector<std::string> extra;
        const char* file;
        const char* mustContain;
    } cases[] = {
        {{}, "a.svg", "<svg"},
        {{}, "a.dxf", "AC1014"},
        {{"--dxf-r12"}, "b.dxf", "ENTITIES"},
        {{"--holes-as-is", "--with-dash", "--with-text", "--with-templates",
          "--with-hidden-line-types", "--no-flip-y", "--dot-radius", "0.6"},
         "c.svg",
         "<svg"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"convert", kOlderProject, dir.file(c.file)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        CliRun r = run(args);
        ASSERT_EQ(r.code, 0) << c.file << ": " << r.err;
        // A successful export reports on stdout, starting with "Wrote ".
        EXPECT_NE(r.out.find("Wrote "), std::string::npos);
        EXPECT_NE(sv::readFileBytes(dir.file(c.file)).find(c.mustContain), std::string::npos)
            << c.file;
    }
    EXPECT_EQ(sv::readFileBytes(dir.file("b.dxf")).find("AC1014"), std::string::npos);
    // Hidden line types and layers included: more shapes than by default.
    auto count = [](const std::string& out) { return std::stoi(out.substr(6)); };
    EXPECT_GT(count(run({"convert", kOlderProject, dir.file("d.svg"), "--with-hidden-line-types",
                         "--with-text", "--with-templates"})
                        .out),
              count(run({"convert", kOlderProject, dir.file("e.svg")}).out));
}

TEST(Cli, ConvertWithHiddenLineTypesWritesWhatTheProjectHides) {
    // A project keeps layers hidden; nothing else of what it hides is saved with it.
    TempDir dir;
    TShapeList doc;
    // The shape later added to layer 1 is the one a plain export leaves out, as the counts of 1
    // and 2 below show.
    doc.addLayer(1, "Lining", false);
    auto shown = std::make_shared<TSV_Path>(0, 0xFF000000, 1.0f, TDashStyle::Solid, doc.nextId());
    shown->drawLinePath({0, 0}, {40, 0});
    doc.add(shown, doc.Layers().front());
    auto hidden = std::make_shared<TSV_Path>(0, 0xFF000000, 1.0f, TDashStyle::Solid, doc.nextId());
    hidden->drawLinePath({0, 20}, {40, 20});
    doc.add(hidden, 1);
    const std::string file = dir.file("lined.svk");
    writeProjectFile(file, doc, {});
    for (const char* ext : {".svg", ".dxf"}) {
        SCOPED_TRACE(ext);
        CliRun plain = run({"convert", file, dir.file(std::string("a") + ext)});
        CliRun all =
            run({"convert", file, dir.file(std::string("b") + ext), "--with-hidden-line-types"});
        // rfind with a start of 0 tests that the output begins with the given text.
        EXPECT_EQ(plain.out.rfind("Wrote 1 shapes", 0), 0u) << plain.out;
        EXPECT_EQ(all.out.rfind("Wrote 2 shapes", 0), 0u) << all.out;
    }
    // The help says what DXF numbers are.
    EXPECT_NE(run({"convert", "--help"}).out.find("DXF coordinates are millimetres"),
              std::string::npos);
}

// An empty project converts to nothing, which is code 1 with no file written. A dot radius of 9 is
// refused as an argument error, code 2.
TEST(Cli, ConvertOfAnEmptyDrawingIsAnError) {
    TempDir dir;
    TShapeList empty;
    std::string file = dir.file("empty.svk");
    writeProjectFile(file, empty, {});
    CliRun r = run({"convert", file, dir.file("x.svg")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("There is nothing to export."), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.svg")));
    EXPECT_EQ(run({"convert", kOlderProject, dir.file("x.svg"), "--dot-radius", "9"}).code, 2);
}

// The rectangle is 120 mm round, so the D:4 iron lays 30 holes at 4 mm. On the 45 mm seam,
// holes:10 gives 9 gaps of 5 mm. Fixed mode lays 12 holes from 0 to 44 mm. Two presses 12 mm apart
// with 4 blades lay holes at 0, 4, 8 and 12 mm.
TEST(Cli, PrickLaysHolesAsTheStitchToolDoes) {
    TempDir dir;
    TShapeList doc;
    doc.clearAll();
    auto line = [&](TPointF a, TPointF b) {
        auto s = std::make_shared<TSV_Path>(0, 0xFF000000, 1.0f, TDashStyle::Solid, doc.nextId());
        s->drawLinePath(a, b);
        doc.add(s, 0);
    };
    line({0, 0}, {40, 0}); // a 40 x 20 rectangle
    line({40, 0}, {40, 20});
    line({40, 20}, {0, 20});
    line({0, 20}, {0, 0});
    line({0, 50}, {45, 50}); // an open seam of 45 mm
    std::string file = dir.file("rect.svk"), out = dir.file("out.svk");
    writeProjectFile(file, doc, {});

    struct Case {
        std::vector<std::string> args;
        int holes;
        double pitch;
    } cases[] = {
        {{"--outline", "20,0"}, 30, 4.0},
        {{"--outline", "20,0", "--mode", "fixed"}, 30, 4.0},
        {{"--route", "0,50", "45,50", "--mode", "holes:10"}, 10, 5.0},
        // At a fixed pitch the holes are 4 mm apart, the last 1 mm short of the end: the
        // pitch printed is the one laid, not the even one the walk suggests.
        {{"--route", "0,50", "45,50", "--mode", "fixed"}, 12, 4.0},
        {{"--press", "0,50", "--press", "12,50", "--blades", "4"}, 4, 4.0},
    };
    for (const Case& c : cases) {
        // Every case uses the D:4 iron; the case's own clicks and options are appended.
        std::vector<std::string> args = {"prick", file, "-o", out, "--iron", "D:4"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliRun r = run(args);
        ASSERT_EQ(r.code, 0) << c.args[0] << " " << c.args[1] << ": " << r.err;
        // prick prints a JSON result holding the number of holes laid and the pitch used.
        auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["holes"], c.holes) << c.args[1];
        EXPECT_NEAR(j["pitch"].get<double>(), c.pitch, 1e-6) << c.args[1];
        auto info = nlohmann::json::parse(run({"info", out, "--json"}).out);
        EXPECT_EQ(info["holes"]["count"], c.holes);
        // The pricked file reads back and saves to the same bytes, thread links included.
        std::string again = dir.file("again.svk");
        ASSERT_EQ(run({"convert", out, again}).code, 0);
        // Reading the pricked file and saving it again must give the same bytes.
        EXPECT_EQ(sv::readFileBytes(again), sv::readFileBytes(out));
        // The saved holes must carry NextStId links.
        EXPECT_NE(sv::readFileBytes(out).find("\"NextStId\":\""), std::string::npos);
    }
}

// The project is one open 40 mm line at y=0. Failures in the geometry or the iron give code 1. A
// malformed iron kind, no click or an unknown mode gives code 2.
TEST(Cli, PrickErrorsWriteNothing) {
    TempDir dir;
    TShapeList doc;
    doc.clearAll();
    auto s = std::make_shared<TSV_Path>(0, 0xFF000000, 1.0f, TDashStyle::Solid, doc.nextId());
    s->drawLinePath({0, 0}, {40, 0});
    doc.add(s, 0);
    std::string file = dir.file("open.svk"), out = dir.file("out.svk");
    writeProjectFile(file, doc, {});
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"--iron", "D:4", "--outline", "20,0"}, 1},                 // an open outline
        {{"--iron", "D:4", "--outline", "20,30"}, 1},                // no shape there
        {{"--iron", "D:4", "--press", "0,0", "--press", "30,0"}, 1}, // out of reach
        {{"--iron", "D:3.1", "--outline", "20,0"}, 1},               // no such built-in iron
        {{"--iron", "X:4", "--outline", "20,0"}, 2},
        {{"--iron", "D:4"}, 2}, // no clicks
        {{"--iron", "D:4", "--outline", "20,0", "--mode", "sometimes"}, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"prick", file, "-o", out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliRun r = run(args);
        // Reports the iron and the last argument, which tell the cases apart.
        EXPECT_EQ(r.code, c.code) << c.args[1] << " " << c.args.back() << ": " << r.err;
        EXPECT_FALSE(r.err.empty());
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// A pitch the window's pitch box would not take, or a blade count the iron is not owned
// in, is a wrong argument: refused with a message, nothing written, nothing clamped.
TEST(Cli, PrickRefusesAPitchOrBladeCountTheWindowDoesNotOffer) {
    TempDir dir;
    TShapeList doc;
    doc.clearAll();
    auto s = std::make_shared<TSV_Path>(0, 0xFF000000, 1.0f, TDashStyle::Solid, doc.nextId());
    s->drawLinePath({0, 0}, {250, 0});
    doc.add(s, 0);
    std::string file = dir.file("seam.svk"), out = dir.file("out.svk");
    writeProjectFile(file, doc, {});
    // Pitch cases prick along the 250 mm seam at a fixed pitch; blade cases press twice, 12 mm
    // apart.
    const std::vector<std::string> route = {"--route", "0,0", "250,0", "--mode", "fixed"};
    const std::vector<std::string> press = {"--press", "0,0", "--press", "12,0"};
    struct Case {
        std::vector<std::string> args;
        const char* says; // nullptr: accepted
    } cases[] = {
        {{"--pitch", "0.49"}, "--pitch 0.49: the pitch must be from 0.5 to 100 mm"},
        {{"--pitch", "0"}, "from 0.5 to 100 mm"},
        {{"--pitch", "-1"}, "from 0.5 to 100 mm"}, // once the "no pitch given" value
        {{"--pitch", "100.01"}, "from 0.5 to 100 mm"},
        {{"--pitch", "nan"}, "from 0.5 to 100 mm"},
        {{"--pitch", "inf"}, "from 0.5 to 100 mm"},
        {{"--pitch", "0.5"}, nullptr},
        {{"--pitch", "100"}, nullptr},
        {{"--blades", "3"}, "--blades 3: the iron D:4 (Diamond 4mm) has 1, 2, 4 or 6 blades"},
        {{"--blades", "0"}, "has 1, 2, 4 or 6 blades"},
        {{"--blades", "-2"}, "has 1, 2, 4 or 6 blades"},
        {{"--blades", "10"}, "has 1, 2, 4 or 6 blades"},
        {{"--blades", "4"}, nullptr}, // three pitches from the start: 12 mm
    };
    for (const Case& c : cases) {
        // An accepted case leaves out.svk behind, so it is removed first. Otherwise a later
        // refusal would be checked against a stale file.
        std::filesystem::remove(out);
        std::vector<std::string> args = {"prick", file, "-o", out, "--iron", "D:4"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The case's first option decides which set of clicks goes with it.
        const std::vector<std::string>& clicks = c.args[0] == "--pitch" ? route : press;
        args.insert(args.end(), clicks.begin(), clicks.end());
        CliRun r = run(args);
        const std::string what = c.args[0] + " " + c.args[1];
        if (!c.says) {
            EXPECT_EQ(r.code, 0) << what << ": " << r.err;
            EXPECT_TRUE(std::filesystem::exists(out)) << what;
            continue;
        }
        EXPECT_EQ(r.code, 2) << what;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << what << ": " << r.err;
        // A refused value stops the command before it prints any result.
        EXPECT_TRUE(r.out.empty()) << what;
        EXPECT_FALSE(std::filesystem::exists(out)) << what;
    }
}

#include <QBuffer>
#include <QImage>

#include <cmath>

#include <fstream>

// The comment's worked size gives an 800 by 800 picture at the default 10 px per mm.
TEST(Cli, RenderPaintsTheDrawingIntoAPictureFramedByViewAll) {
    TempDir dir;
    // The fixture spans 70 mm each way; View All adds 5 mm all round: 80 mm at 10 px/mm.
    CliRun r = run({"render", kOlderProject, dir.file("a.png")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("800 x 800"), std::string::npos) << r.out;
    QImage img(QString::fromStdString(dir.file("a.png")));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 800);
    EXPECT_EQ(img.height(), 800);
    // Pixel row 790 lies in the bottom 1 mm, inside the margin, where only background shows.
    EXPECT_EQ(qGray(img.pixel(400, 790)) < 80, true); // the black background of the screen

    // At 4 px per mm the same 80 mm frame is 320 px. Pixel (300,300) falls in the 20 px margin,
    // where print mode shows white paper.
    r = run({"render", kOlderProject, dir.file("p.png"), "--print", "--scale", "4"});
    ASSERT_EQ(r.code, 0) << r.err;
    QImage print(QString::fromStdString(dir.file("p.png")));
    ASSERT_EQ(print.size(), QSize(320, 320));
    EXPECT_EQ(print.pixel(300, 300), qRgb(255, 255, 255)); // paper, no grid
    int dark = 0;
    for (int y = 0; y < print.height(); ++y)
        for (int x = 0; x < print.width(); ++x)
            dark += qGray(print.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 50); // the shapes in black

    // At 2.5 px per mm the frame is 200 px. Row 195 lies in the 12.5 px bottom margin and must be
    // light on a white background.
    r = run({"render", kOlderProject, dir.file("w.png"), "--white", "--scale", "2.5"});
    ASSERT_EQ(r.code, 0) << r.err;
    QImage white(QString::fromStdString(dir.file("w.png")));
    ASSERT_EQ(white.size(), QSize(200, 200));
    EXPECT_GT(qGray(white.pixel(100, 195)), 200);
}

// A red picture 300 x 150 pixels at 300 DPI (25.4 x 12.7 mm) with its top-left corner at
// (200, 100) mm, turned by `angle` about that corner, with or without a 20 mm line at the
// origin.
static std::string projectWithPicture(const TempDir& dir, const std::string& name, float angle,
                                      bool withLine) {
    // 300 by 150 pixels at 300 DPI is 1 by 0.5 inch, that is the 25.4 by 12.7 mm set on the record
    // below.
    QImage red(300, 150, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is encoded in memory and handed to the record with setPicture, so no picture file
    // exists on disk.
    red.save(&buffer, "PNG");
    TBackdropRecord picture;
    picture.FullPath = "red.png";
    picture.TopLeft = {200, 100};
    picture.Angle = angle;
    picture.Dpi = 300;
    picture.Width = 25.4f;
    picture.Height = 12.7f;
    picture.setPicture(png.toStdString());
    TShapeList doc;
    if (withLine) {
        auto line =
            std::make_shared<TSV_Path>(0, 0xFFFFFFFF, 1.0f, TDashStyle::Solid, doc.nextId());
        line->drawLinePath({0, 0}, {20, 0});
        doc.add(line, doc.Layers().front());
    }
    const std::string file = dir.file(name);
    // The picture record goes in the list of tracing pictures.
    writeProjectFile(file, doc, {picture});
    return file;
}

// The picture frames the drawing as View All frames the window: shapes and the tracing
// images' turned rectangles, 5 mm all round; at 2 px/mm the real origin lies at pixel
// (5, 5) (the margin less View All's inset).
TEST(Cli, RenderFramesTheTracingImagesToo) {
    // Sizes: the frame adds 10 mm to each extent, and then 2 px per mm is applied and rounded. For
    // example, 225.4 + 10 = 235.4 mm becomes 470.8, so 471 px, and 12.7 + 10 = 22.7 mm becomes
    // 45.4, so 45 px.
    TempDir dir;
    struct Case {
        const char* What;
        float Angle;
        bool WithLine;
        QSize Size;
        TPointF PictureMiddle; // mm
    } cases[] = {
        // 0..225.4 by 0..112.7 mm
        {"a picture away from a line", 0, true, {471, 245}, {212.7f, 106.35f}},
        // 200..225.4 by 100..112.7 mm
        {"a picture alone", 0, false, {71, 45}, {212.7f, 106.35f}},
        // turned clockwise about (200, 100): 187.3..200 by 100..125.4 mm, with the line
        // 0..200 by 0..125.4 mm
        {"a turned picture", 90, true, {420, 271}, {193.65f, 112.7f}},
    };
    for (const Case& c : cases) {
        const std::string project = projectWithPicture(dir, "p.svk", c.Angle, c.WithLine);
        const std::string png = dir.file("p.png");
        CliRun r = run({"render", project, png, "--scale", "2"});
        ASSERT_EQ(r.code, 0) << c.What << ": " << r.err;
        QImage img(QString::fromStdString(png));
        ASSERT_FALSE(img.isNull()) << c.What;
        EXPECT_EQ(img.size(), c.Size) << c.What;
        // The extent's top-left corner lies at pixel (5, 5).
        const double left = c.WithLine ? 0 : (c.Angle == 0 ? 200 : 187.3);
        const double top = c.WithLine ? 0 : 100;
        // Maps the picture's middle to pixels: for the first case, 212.7 * 2 + 5 = 430.4 gives
        // 430, and 106.35 * 2 + 5 = 217.7 gives 218.
        const QPoint middle(int(std::lround((c.PictureMiddle.X - left) * 2 + 5)),
                            int(std::lround((c.PictureMiddle.Y - top) * 2 + 5)));
        const QRgb p = img.pixel(middle);
        EXPECT_GT(qRed(p), 150) << c.What; // the red picture at 0.8 over black
        EXPECT_LT(qGreen(p), 60) << c.What;
        EXPECT_LT(qBlue(p), 60) << c.What;
        if (c.WithLine) { // far from the picture: the black background
            // About 27 mm from the left edge and low in the picture, far from a picture that
            // starts at 187 mm or more.
            const QRgb bg = img.pixel(60, img.height() - 10);
            EXPECT_LT(qRed(bg), 80) << c.What;
        }
        // Removed so the next case cannot read this case's picture.
        std::filesystem::remove(png);
    }

    // Printed, tracing images are left out: a project of only a picture prints nothing.
    const std::string alone = projectWithPicture(dir, "alone.svk", 0, false);
    // Printing leaves tracing pictures out, so a project holding only a picture has nothing to
    // draw: code 1 and no file.
    CliRun r = run({"render", alone, dir.file("print.png"), "--print"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("There is nothing to draw."), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("print.png")));
}

TEST(Cli, RenderErrorsWriteNothing) {
    TempDir dir;
    std::string png = dir.file("out.png");
    CliRun r = run({"render", dir.file("missing.svk"), png});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.empty());

    {
        // The inner scope closes the stream, so the text is written out before render reads the
        // file.
        std::ofstream garbage(dir.file("garbage.svk"));
        garbage << "not a project";
    }
    r = run({"render", dir.file("garbage.svk"), png});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.empty());

    TShapeList empty;
    writeProjectFile(dir.file("empty.svk"), empty, {});
    r = run({"render", dir.file("empty.svk"), png});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("There is nothing to draw."), std::string::npos) << r.err;

    // A zero, negative, too large or non-numeric scale is an argument error, code 2.
    for (std::string scale : {"0", "-3", "500", "abc"}) {
        r = run({"render", kOlderProject, png, "--scale", scale});
        EXPECT_EQ(r.code, 2) << scale;
        EXPECT_FALSE(r.err.empty());
    }

    // A 2 m line at 10 px/mm would need a picture 20100 pixels wide.
    TShapeList longLine;
    auto line =
        std::make_shared<TSV_Path>(0, 0xFFFFFFFF, 1.0f, TDashStyle::Solid, longLine.nextId());
    line->drawLinePath({0, 0}, {2000, 0});
    longLine.add(line, longLine.Layers().front());
    writeProjectFile(dir.file("long.svk"), longLine, {});
    // 2000 mm plus the 10 mm frame is 2010 mm, which is 20100 px at 10 px per mm. That is over the
    // 16384 limit the message names, while at scale 1 the 2010 px picture is accepted.
    r = run({"render", dir.file("long.svk"), png});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("16384"), std::string::npos) << r.err;
    EXPECT_EQ(run({"render", dir.file("long.svk"), png, "--scale", "1"}).code, 0);
    std::filesystem::remove(png);

    // An extension other than png is an argument error. A folder that does not exist is a write
    // failure, code 1, and the folder must not be created.
    r = run({"render", kOlderProject, dir.file("out.jpg")});
    EXPECT_EQ(r.code, 2);
    r = run({"render", kOlderProject, dir.file("no/such/folder/out.png")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot be written"), std::string::npos) << r.err;
    r = run({"render", kOlderProject});
    EXPECT_EQ(r.code, 2);

    EXPECT_FALSE(std::filesystem::exists(png));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.jpg")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("no")));
}

// The SVG is 1000 units wide and declared 100 mm, so a unit is 0.1 mm. The path has three
// segments, which with the circle give 4 shapes. --outline gives 2, and --width scales the drawing
// to that many millimetres.
TEST(Cli, ImportAnSvgDrawing) {
    TempDir dir;
    const std::string svgFile = dir.file("drawing.svg");
    sv::writeFileAtomically(svgFile, "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' "
                                     "viewBox='0 0 1000 500'><path d='M 0 0 L 1000 0 L 1000 "
                                     "500 Z'/><circle cx='500' cy='250' r='100'/></svg>");
    struct Case {
        std::vector<std::string> options;
        const char* printed;
        double width; // of the project's bounds
    } cases[] = {
        {{}, "Imported 4 shapes", 100},
        {{"--outline", "--width", "50"}, "Imported 2 shapes", 50},
        {{"--split"}, "Imported 4 shapes", 100},
        {{"--split", "--width", "200"}, "Imported 4 shapes", 200},
    };
    for (const Case& c : cases) {
        const std::string out = dir.file("out.svk");
        std::vector<std::string> args{"import", svgFile, out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        CliRun r = run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find(c.printed), std::string::npos) << r.out;
        CliRun info = run({"info", out, "--json"});
        ASSERT_EQ(info.code, 0) << info.err;
        const auto bounds = nlohmann::json::parse(info.out)["bounds"];
        // The summary's bounds are left, top, right and bottom, so the width is the third value
        // less the first.
        EXPECT_NEAR(bounds[2].get<double>() - bounds[0].get<double>(), c.width, 1e-3) << info.out;
    }
    // Into an existing project: its shapes stay and the new ones join them.
    const std::string first = dir.file("first.svk"), both = dir.file("both.svk");
    ASSERT_EQ(run({"import", svgFile, first, "--split"}).code, 0);
    // The 4 shapes already in first.svk plus the 2 imported make the 6 written.
    CliRun into = run({"import", svgFile, both, "--outline", "--into", first, "--width", "10"});
    ASSERT_EQ(into.code, 0) << into.err;
    EXPECT_NE(into.out.find("Imported 2 shapes; wrote 6 shapes"), std::string::npos) << into.out;
}

// Texts come in set in the installed fonts, standing on their baselines.
TEST(Cli, ImportAnSvgDrawingWithText) {
    TempDir dir;
    const std::string svgFile = dir.file("label.svg"), out = dir.file("label.svk");
    // The viewBox matches the 100 mm width, so a unit is 1 mm: the text stands at (10,50) mm, 20
    // mm high.
    sv::writeFileAtomically(svgFile, "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' "
                                     "viewBox='0 0 100 100'><text x='10' y='50' font-size='20' "
                                     "font-family='sans-serif'>HH</text></svg>");
    CliRun r = run({"import", svgFile, out});
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(run({"info", out, "--json"}).out);
    EXPECT_EQ(j["counts"]["TEXT"], 1) << j.dump();
    const auto bounds = j["bounds"];
    // Capitals stand on the baseline and reach about 0.7 em above it.
    EXPECT_NEAR(bounds[3].get<double>(), 50, 0.05) << j.dump();
    EXPECT_GT(bounds[1].get<double>(), 50 - 0.8 * 20) << j.dump();
    EXPECT_LT(bounds[1].get<double>(), 50 - 0.6 * 20) << j.dump();
    EXPECT_GT(bounds[0].get<double>(), 10) << j.dump();
    EXPECT_LT(bounds[0].get<double>(), 10 + 0.2 * 20) << j.dump();

    ASSERT_EQ(run({"import", svgFile, out, "--outline"}).code, 0);
    j = nlohmann::json::parse(run({"info", out, "--json"}).out);
    // With --outline the text comes in as one shape of the OTHER kind instead of TEXT.
    EXPECT_EQ(j["counts"]["OTHER"], 1) << j.dump();
}

TEST(Cli, ABadSvgImportWritesNothing) {
    TempDir dir;
    const std::string notXml = dir.file("bad.svg"), vertical = dir.file("vertical.svg");
    const std::string good = dir.file("good.svg");
    sv::writeFileAtomically(notXml, "<svg><path></svg>");
    // This drawing is a vertical line with no width, so importing it fails with code 1; so does a
    // --width of 0.
    sv::writeFileAtomically(vertical, "<svg><line x1='5' x2='5' y2='10'/></svg>");
    sv::writeFileAtomically(good, "<svg><line x2='10'/></svg>");
    const std::string out = dir.file("out.svk");
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"import", notXml, out}, 1},
        {{"import", vertical, out}, 1},
        {{"import", dir.file("missing.svg"), out}, 1},
        {{"import", good, out, "--width", "0"}, 1},
        {{"import", good, out, "--into", dir.file("missing.svk")}, 1},
        {{"import", good, out, "--split", "--outline"}, 2},
        {{"import", good, dir.file("out.svg")}, 2},
    };
    for (const Case& c : cases) {
        CliRun r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[1] << " " << c.args.back();
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.svg")));
}

// The data folder is a path inside the test's own folder, not created beforehand. The repository
// must list 36 templates, with the 10,000 Yen note at 160 by 76 mm.
TEST(CliTemplates, ListsTheRepositoryAndScriptsPlaceItsTemplates) {
    TempDir dir;
    const std::string data = dir.file("data");
    CliRun list = run({"templates", "--data-folder", data, "--json"});
    ASSERT_EQ(list.code, 0) << list.err;
    const auto tree = nlohmann::json::parse(list.out);
    EXPECT_EQ(tree["count"], 36);
    EXPECT_EQ(tree["folders"][0]["name"], "Coins and Bills");
    const auto& yen = tree["folders"][0]["folders"][0]["templates"];
    EXPECT_EQ(yen[9]["name"], "10,000 Yen");
    EXPECT_EQ(yen[9]["width"], 160.0);
    EXPECT_EQ(yen[9]["height"], 76.0);

    CliRun text = run({"templates", "--data-folder", data});
    // Each template line in the text listing is indented two spaces and gives the name, then the
    // GUID, then the size in millimetres.
    EXPECT_NE(text.out.find("  Credit Card (ID-1) Landscape  {6D0E297C-4291-4B75-83F3-0283E35D1A25}"
                            "  85.6 x 53.98 mm\n"),
              std::string::npos)
        << text.out;

    const std::string out = dir.file("card.svk");
    // A template is placed by name, followed by @ and three numbers. The drawing then holds it as
    // one shape of the OTHER kind.
    CliRun placed = run({"run", "new", "--data-folder", data, "--actions",
                         "template:Credit Card (ID-1) Landscape@50,40,90", "-o", out});
    ASSERT_EQ(placed.code, 0) << placed.err;
    CliRun info = run({"info", out, "--json"});
    EXPECT_NE(info.out.find("\"OTHER\":1"), std::string::npos) << info.out;
    // An unknown template name fails with code 1 and says that neither a GUID nor a name matched.
    CliRun missing = run({"run", "new", "--data-folder", data, "--actions", "template:Nope"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no template has that GUID or name"), std::string::npos);
}

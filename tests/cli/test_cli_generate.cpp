/*
 * Tests the generator commands and a few other command-line subcommands: stamps, languages and the
 * translation table. Each generator case creates a project, checks the reported shape count,
 * renders it with `--print --scale 2` and compares the picture with a stored reference through
 * `expectLooksLike`. Bad values must exit with code 2, name the value in the message and leave no
 * output file. Refusals such as a watch band into a non-empty drawing exit with code 1. Later
 * tests build projects from action scripts and read them back through `info --json`.
 */
#include "CliFixture.h"

#include <QImage>

#include <filesystem>
#include <fstream>

namespace {

// The rendered picture matches the stored one: the same size, and at most a few pixels
// (anti-aliasing) differ noticeably.
void expectLooksLike(const std::string& png, const std::string& reference) {
    QImage got(QString::fromStdString(png)), want(QString::fromStdString(reference));
    ASSERT_FALSE(got.isNull());
    ASSERT_FALSE(want.isNull()) << reference;
    ASSERT_EQ(got.size(), want.size());
    // A pixel counts as different when the gray levels differ by more than 64; at most 1 in 500
    // pixels may differ, so a 1000 x 500 picture allows 1000 such pixels.
    int differ = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            differ += std::abs(qGray(got.pixel(x, y)) - qGray(want.pixel(x, y))) > 64 ? 1 : 0;
    EXPECT_LE(differ, got.width() * got.height() / 500) << png;
}

// The folder comes from the SORVIK_TEST_DATA_DIR build definition; reference names are appended to
// it.
const std::string kReferences = std::string(SORVIK_TEST_DATA_DIR) + "/generators/";

} // namespace

TEST(CliGenerate, EachGeneratorDrawsItsPattern) {
    TempDir dir;
    struct TCase {
        std::vector<std::string> Args;
        const char* Reference;
        const char* Added;
    };
    const TCase cases[] = {
        {{"box-joint", "--set", "ClosedBox=false", "Lid=lid", "PanelThickness.Right=5"},
         "box-joint-open-lid.png",
         "Added 276 shapes"},
        {{"jigsaw", "--set", "PiecesX=3", "FlatEdge=false"}, "jigsaw-3x2.png", "Added 51 shapes"},
        {{"watch-band"}, "watch-band.png", "Added 16 shapes"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Reference);
        // The generator's name comes before the output path, and the remaining arguments, such as
        // `--set` and its pairs, follow the path.
        std::vector<std::string> args = {"generate", c.Args[0], dir.file("out.svk")};
        args.insert(args.end(), c.Args.begin() + 1, c.Args.end());
        CliRun r = run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find(c.Added), std::string::npos) << r.out;
        r = run({"render", dir.file("out.svk"), dir.file("out.png"), "--print", "--scale", "2"});
        ASSERT_EQ(r.code, 0) << r.err;
        expectLooksLike(dir.file("out.png"), kReferences + c.Reference);
    }
}

TEST(CliGenerate, IntoAddsToAProjectBesideWhatIsDrawn) {
    TempDir dir;
    // A 1 x 1 jigsaw gives `a.svk` a drawing to add to.
    ASSERT_EQ(
        run({"generate", "jigsaw", dir.file("a.svk"), "--set", "PiecesX=1", "PiecesY=1"}).code, 0);
    CliRun r = run({"generate", "box-joint", dir.file("b.svk"), "--into", dir.file("a.svk")});
    ASSERT_EQ(r.code, 0) << r.err;
    // The count is of the shapes written to `b.svk`, which holds what `a.svk` had drawn as well as
    // the box.
    EXPECT_NE(r.out.find("wrote 348 shapes"), std::string::npos) << r.out;
    // The strap needs an empty drawing.
    r = run({"generate", "watch-band", dir.file("c.svk"), "--into", dir.file("a.svk")});
    // Refused with exit code 1, and the output file is never created.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("New Project"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("c.svk")));
}

TEST(CliGenerate, BadValuesNameThemselvesAndWriteNothing) {
    TempDir dir;
    struct TCase {
        std::vector<std::string> Args;
        const char* Message;
    };
    const TCase cases[] = {
        {{"box-joint", "--set", "BoxWidth=-5"}, "BoxWidth must be from 1 mm"},
        {{"box-joint", "--set", "BoxWidth=10", "PinWidth=5"}, "BoxWidth: The inner width"},
        {{"jigsaw", "--set", "PiecesY=0"}, "PiecesY must be from 1 to 50"},
        {{"jigsaw", "--set", "Pieces=3"}, "no value named \"Pieces\""},
        {{"watch-band", "--set", "LugWidth=wide"}, "LugWidth must be a number"},
        {{"teapot"}, "no generator \"teapot\""},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args = {"generate", c.Args[0], dir.file("x.svk")};
        args.insert(args.end(), c.Args.begin() + 1, c.Args.end());
        CliRun r = run(args);
        // Every one of these is an argument error, exit code 2, whether the value is out of range,
        // not a number or unknown, or the generator does not exist.
        EXPECT_EQ(r.code, 2) << c.Message;
        EXPECT_NE(r.err.find(c.Message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("x.svk")));
    }
    CliRun help = run({"generate", "--help"});
    EXPECT_EQ(help.code, 0);
    // The help lists each value with its default, unit and, where there is one, its allowed range.
    EXPECT_NE(help.out.find("GrooveDepth = 1.4 mm"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("WristLength = 185 mm  (50 to 300)"), std::string::npos);
}

TEST(CliGenerate, DiceCupAndGuides) {
    TempDir dir;
    CliRun r = run({"generate", "dice-cup", dir.file("cup.svk")});
    ASSERT_EQ(r.code, 0) << r.err;
    // The panel's four edges and the bottom, the stitching lines, marks, seams and the
    // bottom's stitching circle; the holes on top of them.
    EXPECT_NE(r.out.find("Added 14 shapes"), std::string::npos) << r.out;
    r = run({"info", dir.file("cup.svk"), "--json"});
    EXPECT_NE(r.out.find("\"S_HOLE\""), std::string::npos) << r.out;
    // An offset of 30 is rejected by the generator's own check, with the same exit code 2 as a
    // range error.
    r = run({"generate", "dice-cup", dir.file("bad.svk"), "--set", "BottomStitchOffset=30"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("BottomStitchOffset"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("bad.svk")));

    for (const char* kind : {"golden-guide", "silver-guide"}) {
        r = run({"generate", kind, dir.file("g.svk"), "--set", "ShortSide=30"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("Added 1 shapes"), std::string::npos) << r.out;
    }
    // A short side of 0 is out of range for the golden guide.
    EXPECT_EQ(run({"generate", "golden-guide", dir.file("g.svk"), "--set", "ShortSide=0"}).code, 2);
}

TEST(CliGenerate, GoldenSpiralFromAScript) {
    TempDir dir;
    // Three clicks draw one arc, and the spiral action works on the selection; `info` then counts
    // 10 arcs.
    CliRun r = run({"run", "new", "-o", dir.file("s.svk"), "--actions",
                    "tool:sbArc; click:0,0; click:20,0; click:10,10; select:all; "
                    "actDrawGoldenSpiral"});
    ASSERT_EQ(r.code, 0) << r.err;
    r = run({"info", dir.file("s.svk"), "--json"});
    EXPECT_NE(r.out.find("\"ARC\":10"), std::string::npos) << r.out;
}

TEST(CliStamps, CheckATextAgainstASet) {
    TempDir dir;
    {
        std::ofstream f(dir.file("scrt_fontsets.svls"), std::ios::binary);
        // The file starts with the UTF-8 byte-order mark, so the reader must get past it. Each
        // stamp has a width "w" and a count "q" available.
        f << "\xEF\xBB\xBF{\"letter_height\":7,\"gap\":1,\"font_sets\":[{\"name\":\"Basic\","
             "\"font_face\":\"Arial\",\"stamps\":[{\"lt\":\"A\",\"w\":4,\"q\":5},"
             "{\"lt\":\"B\",\"w\":5,\"q\":1},{\"lt\":\" \",\"w\":3,\"q\":5}]}]}";
    }
    // The backslash-n is passed as two characters and splits the text into two lines. "ABBA"
    // totals 4 + 5 + 5 + 4 = 18 mm and "Ax" totals 4 mm, with x reported as unregistered. The size
    // is 18 mm wide by 7 + 1 + 7 = 15 mm high, and B is used twice against one available, hence
    // "(-1)".
    CliRun r = run({"stamps", "check", "Basic", "ABBA\\nAx", "--data-folder", dir.Path.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* want : {"Total: 18.00mm", "Letter x is not registered.", "Total: 4.00mm",
                             "Size: 18.00mm x 15.00mm", "[B]=2 (-1)"})
        EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n" << r.out;
    r = run(
        {"stamps", "check", "Basic", "A", "--height", "10", "--data-folder", dir.Path.string()});
    // `--height` replaces the letter height of 7, so a single A is 4 mm by 10 mm.
    EXPECT_NE(r.out.find("Size: 4.00mm x 10.00mm"), std::string::npos) << r.out;
    r = run({"stamps", "list", "--data-folder", dir.Path.string()});
    EXPECT_EQ(r.out, "Basic (3 stamps, Arial)\n");
    r = run({"stamps", "check", "Fancy", "A", "--data-folder", dir.Path.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no stamp set \"Fancy\""), std::string::npos);
}

TEST(CliLanguages, MessagesInALanguageAndTheTableExported) {
    TempDir dir;
    ASSERT_EQ(run({"generate", "jigsaw", dir.file("a.svk")}).code, 0);
    CliRun r = run(
        {"--lang", "de", "generate", "watch-band", dir.file("b.svk"), "--into", dir.file("a.svk")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Neues Projekt"), std::string::npos) << r.err;
    // An unknown language is an argument error (exit code 2) whose message lists the known codes.
    r = run({"--lang", "xx", "info", dir.file("a.svk")});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("zh-cn"), std::string::npos) << r.err;

    r = run({"translations", "export", dir.file("table.tsv")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("13 languages"), std::string::npos) << r.out;
    std::ifstream in(dir.file("table.tsv"));
    std::string first;
    // Skips the leading lines that start with "//"; `rfind` at position 0 tests only for that
    // prefix.
    while (std::getline(in, first) && first.rfind("//", 0) == 0) {
    }
    // The header row lists 13 codes, matching the "13 languages" the command reported.
    EXPECT_EQ(first, "0\ttwo-letter-codes\tja\ten\tam\tde\tes\tfr\tit\tpl\tpb\tro\tru\ttr\tzh-cn");
}

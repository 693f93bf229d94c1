#include "CliFixture.h"

#include <QImage>

#include <filesystem>

namespace {

// The rendered picture matches the stored one: the same size, and at most a few pixels
// (anti-aliasing) differ noticeably.
void expectLooksLike(const std::string& png, const std::string& reference) {
    QImage got(QString::fromStdString(png)), want(QString::fromStdString(reference));
    ASSERT_FALSE(got.isNull());
    ASSERT_FALSE(want.isNull()) << reference;
    ASSERT_EQ(got.size(), want.size());
    int differ = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            differ += std::abs(qGray(got.pixel(x, y)) - qGray(want.pixel(x, y))) > 64 ? 1 : 0;
    EXPECT_LE(differ, got.width() * got.height() / 500) << png;
}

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
    ASSERT_EQ(
        run({"generate", "jigsaw", dir.file("a.svk"), "--set", "PiecesX=1", "PiecesY=1"}).code, 0);
    CliRun r = run({"generate", "box-joint", dir.file("b.svk"), "--into", dir.file("a.svk")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("wrote 348 shapes"), std::string::npos) << r.out;
    // The strap needs an empty drawing.
    r = run({"generate", "watch-band", dir.file("c.svk"), "--into", dir.file("a.svk")});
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
        EXPECT_EQ(r.code, 2) << c.Message;
        EXPECT_NE(r.err.find(c.Message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("x.svk")));
    }
    CliRun help = run({"generate", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("GrooveDepth = 1.4 mm"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("WristLength = 185 mm  (50 to 300)"), std::string::npos);
}

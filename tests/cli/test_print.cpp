// sorvik-cli print: the PDF it writes is read back by poppler (pdfinfo, and pdftocairo
// through check_pdf.py), an independent reader, and measured on the page. poppler-utils
// must be installed (scripts/install-deps.sh test); a missing reader fails these tests,
// because a print nobody measured proves nothing about the pattern's scale.

#include "cli/SorvikCli.h"
#include "files/ProjectFile.h"
#include "infra/FileIO.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The Python of the Debian system; the python3 on PATH may be another one.
const char* const kPython = "/usr/bin/python3";
constexpr double kMeasureTol = 0.1; // mm, as a ruler on paper

std::string testDir() {
#ifdef SORVIK_CLI_TEST_DIR
    return SORVIK_CLI_TEST_DIR;
#else
    return fs::path(__FILE__).parent_path().string();
#endif
}

struct TRun {
    int Status = -1;
    std::string Output;
};

TRun shell(const std::string& command) {
    TRun r;
    FILE* pipe = popen(("{ " + command + "; } 2>&1").c_str(), "r");
    if (!pipe)
        return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        r.Output.append(buf.data(), n);
    int status = pclose(pipe);
    r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string quoted(const std::string& path) {
    std::string q = "'";
    for (char c : path)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// What poppler found in the file.
struct TPdf {
    struct TLine {
        int Page;
        TPointF A, B; // mm from the page's top-left corner
        double Width;
        std::string Rgb;
        double length() const { return (B - A).length(); }
    };
    struct TFill {
        int Page;
        TRectF Box;
        std::string Rgb;
    };
    int Pages = 0;
    std::vector<TPointF> Sizes; // mm, one per page
    std::vector<TLine> Lines;
    std::vector<TFill> Fills;
    int Images = 0;

    // The stroked piece on the page with one end at `a` (either way round).
    std::optional<TLine> lineFrom(int page, TPointF a, double tol = 0.05) const {
        for (const TLine& l : Lines) {
            if (l.Page != page)
                continue;
            if ((l.A - a).length() <= tol)
                return l;
            if ((l.B - a).length() <= tol)
                return TLine{l.Page, l.B, l.A, l.Width, l.Rgb};
        }
        return std::nullopt;
    }
    // A vertical (horizontal) piece at that x (y) on the page.
    bool hasVerticalAt(int page, float x) const {
        for (const TLine& l : Lines)
            if (l.Page == page && std::abs(l.A.X - x) < 0.05 && std::abs(l.B.X - x) < 0.05 &&
                std::abs(l.A.Y - l.B.Y) > 1)
                return true;
        return false;
    }
    bool hasHorizontalAt(int page, float y) const {
        for (const TLine& l : Lines)
            if (l.Page == page && std::abs(l.A.Y - y) < 0.05 && std::abs(l.B.Y - y) < 0.05 &&
                std::abs(l.A.X - l.B.X) > 1)
                return true;
        return false;
    }
    size_t count(int page, const std::string& rgb) const {
        size_t n = 0;
        for (const TLine& l : Lines)
            n += l.Page == page && l.Rgb == rgb ? 1 : 0;
        return n;
    }
    size_t fills(int page, const std::string& rgb) const {
        size_t n = 0;
        for (const TFill& f : Fills)
            n += f.Page == page && f.Rgb == rgb ? 1 : 0;
        return n;
    }
};

TPdf readPdf(const std::string& file) {
    TRun r = shell(std::string(kPython) + " " + quoted(testDir() + "/check_pdf.py") + " " +
                   quoted(file));
    EXPECT_EQ(r.Status, 0) << r.Output;
    TPdf pdf;
    std::istringstream in(r.Output);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string what;
        s >> what;
        if (what == "pages") {
            s >> pdf.Pages;
        } else if (what == "size") {
            int page;
            float w, h;
            s >> page >> w >> h;
            pdf.Sizes.push_back({w, h});
        } else if (what == "line") {
            TPdf::TLine l;
            s >> l.Page >> l.A.X >> l.A.Y >> l.B.X >> l.B.Y >> l.Width >> l.Rgb;
            pdf.Lines.push_back(l);
        } else if (what == "fill") {
            TPdf::TFill f;
            s >> f.Page >> f.Box.Left >> f.Box.Top >> f.Box.Right >> f.Box.Bottom >> f.Rgb;
            pdf.Fills.push_back(f);
        } else if (what == "images") {
            int page, n;
            s >> page >> n;
            pdf.Images += n;
        } else if (what == "error") {
            ADD_FAILURE() << line;
        }
    }
    return pdf;
}

struct TCliRun {
    int Code;
    std::string Out, Err;
};

TCliRun cli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int code = sv::cli::runSorvikCli(args, out, err);
    return {code, out.str(), err.str()};
}

// A drawing of lines with its print pages.
struct TProject {
    TShapeList Doc;
    TProject() { Doc.clearPrintPagesInfo(); }
    TProject& line(TPointF a, TPointF b) {
        auto s = std::make_shared<TSV_Path>(0, 0xFF00FFFF, 1.5f, TDashStyle::Solid, Doc.nextId());
        s->drawLinePath(a, b);
        Doc.add(s, 0);
        return *this;
    }
    TProject& pages(std::vector<TPointF> offsets, std::vector<bool> targets,
                    std::vector<int32_t> scales) {
        Doc.FPrintOffset = std::move(offsets);
        Doc.FPrintTarget = std::move(targets);
        Doc.FPrintScalePos = std::move(scales);
        return *this;
    }
    std::string write(const std::string& path) const {
        writeProjectFile(path, Doc, {});
        return path;
    }
};

// Each test prints in a folder of its own, with a per-user data folder of its own, so the
// options file of whoever runs the tests plays no part.
class PrintCli : public ::testing::Test {
protected:
    fs::path Dir;

    void SetUp() override {
        TRun v = shell("pdfinfo -v && pdftocairo -v");
        ASSERT_EQ(v.Status, 0) << "The PDF reader is missing: pdfinfo or pdftocairo does not "
                                  "run (install Debian's poppler-utils). "
                               << v.Output;
        Dir = fs::temp_directory_path() /
              ("sorvik_print_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(Dir / "data");
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            FOldDataHome = old;
        ::setenv("XDG_DATA_HOME", (Dir / "data").c_str(), 1);
    }
    void TearDown() override {
        if (FOldDataHome)
            ::setenv("XDG_DATA_HOME", FOldDataHome->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    std::string file(const std::string& name) const { return (Dir / name).string(); }
    // The window's options file in this test's data folder.
    std::string userOptions() const {
        return (Dir / "data" / "sorvik" / "sv_options.ini").string();
    }

    // Prints and reads the result back.
    TPdf print(const std::string& in, std::vector<std::string> extra,
               const std::string& out = "out.pdf") {
        std::vector<std::string> args = {"print", in, file(out)};
        args.insert(args.end(), extra.begin(), extra.end());
        TCliRun r = cli(args);
        EXPECT_EQ(r.Code, 0) << r.Err;
        FLastRun = r;
        if (r.Code != 0)
            return {};
        return readPdf(file(out));
    }
    TCliRun FLastRun;

private:
    std::optional<std::string> FOldDataHome;
};

// Two 100 mm lines from the origin, across and down.
TProject cross() {
    TProject p;
    p.line({0, 0}, {100, 0}).line({0, 0}, {0, 100});
    return p;
}

} // namespace

TEST_F(PrintCli, AHundredMillimetresMeasureAsCalibrated) {
    const std::string in = cross().write(file("cross.svk"));
    struct Case {
        std::vector<std::string> args;
        TPointF sheet;       // mm
        double across, down; // printed lengths of the two lines
    } cases[] = {
        {{"--calibration", "100,100"}, {297, 210}, 100, 100},
        // A printer that prints 100 mm as 101 across and 99 down gets 100/101 and 100/99.
        {{"--portrait", "--calibration", "101,99"}, {210, 297}, 100 * 100 / 101., 100 * 100 / 99.},
        // Landscape turns the printer's axes: the two ratios swap.
        {{"--paper", "A4", "--calibration", "101,99"},
         {297, 210},
         100 * 100 / 99.,
         100 * 100 / 101.},
        {{"--paper", "200x300", "--landscape", "--calibration", "100,100"}, {300, 200}, 100, 100},
        {{"--paper", "letter", "--portrait", "--calibration", "100,100"},
         {215.9f, 279.4f},
         100,
         100},
    };
    for (const Case& c : cases) {
        const std::string what = c.args[1] + (c.args.size() > 2 ? " " + c.args[2] : "");
        TPdf pdf = print(in, c.args);
        ASSERT_EQ(pdf.Pages, 1) << what;
        EXPECT_EQ(FLastRun.Out, "Wrote 1 sheet to " + file("out.pdf") + "\n");
        ASSERT_EQ(pdf.Sizes.size(), 1u);
        // The page size in whole points, as PDF writers keep it.
        EXPECT_NEAR(pdf.Sizes[0].X, c.sheet.X, 0.36) << what;
        EXPECT_NEAR(pdf.Sizes[0].Y, c.sheet.Y, 0.36) << what;
        // The drawing's origin lies 5 mm inside the boundary, the margin (15 mm, both
        // printed smaller by the ratio) from the sheet's corner.
        const double rx = c.across / 100, ry = c.down / 100;
        const TPointF origin = TPointF::fromDouble(20 * rx, 20 * ry);
        std::optional<TPdf::TLine> across = pdf.lineFrom(1, origin + TPointF(float(100 * rx), 0));
        std::optional<TPdf::TLine> down = pdf.lineFrom(1, origin + TPointF(0, float(100 * ry)));
        ASSERT_TRUE(across && down) << what;
        EXPECT_NEAR(across->length(), c.across, kMeasureTol) << what;
        EXPECT_NEAR(down->length(), c.down, kMeasureTol) << what;
        EXPECT_EQ(across->Rgb, "000000");
        // Lines, not a picture of them.
        EXPECT_EQ(pdf.Images, 0) << what;
    }
}

TEST_F(PrintCli, ScalesStartOutsideThePrintableCornerOrAtIt) {
    // Page origin at the boundary's corner; S = 267 x 180 at 15 mm margins.
    struct Case {
        std::vector<std::string> args;
        int scalePos;
        TPointF corner; // on the paper
        float h, v;     // directions of the two scales
        double width;   // mm: 3 pixels at 300 dpi times the thickness factor
    } cases[] = {
        {{}, 0, {287, 200}, -1, -1, 0.254},
        {{"--ruler-inside"}, 0, {282, 195}, -1, -1, 0.254},
        {{"--thickness", "2"}, 2, {10, 10}, +1, +1, 0.508},
        {{"--ruler-inside"}, 3, {282, 15}, -1, +1, 0.254},
    };
    for (const Case& c : cases) {
        const std::string in =
            cross().pages({{0, 0}}, {true}, {c.scalePos}).write(file("scales.svk"));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--calibration", "100,100"});
        TPdf pdf = print(in, args);
        const std::string what = std::to_string(c.scalePos);
        std::optional<TPdf::TLine> across = pdf.lineFrom(1, c.corner + TPointF(100 * c.h, 0));
        std::optional<TPdf::TLine> down = pdf.lineFrom(1, c.corner + TPointF(0, 100 * c.v));
        ASSERT_TRUE(across && down) << what;
        EXPECT_NEAR((across->B - c.corner).length(), 0, 0.05) << what;
        EXPECT_NEAR(across->length(), 100, kMeasureTol) << what;
        EXPECT_NEAR(down->length(), 100, kMeasureTol) << what;
        EXPECT_NEAR(across->Width, c.width, 0.002) << what;
        // Eleven ticks on each scale, the long ones 4 mm.
        std::optional<TPdf::TLine> tick = pdf.lineFrom(1, c.corner + TPointF(50 * c.h, 4 * c.v));
        ASSERT_TRUE(tick) << what;
        EXPECT_NEAR(tick->length(), 4, kMeasureTol);
        EXPECT_EQ(pdf.count(1, "000000"), 2u + 2 + 22) << what; // the drawing, the scales
    }
}

TEST_F(PrintCli, TilesFollowOneAnotherWithTheirOverlap) {
    // 400 x 250 mm: two columns of 267 mm and two rows of 180 mm, 10 mm overlapping.
    TProject p;
    p.line({100, 0}, {100, 250}).line({300, 0}, {300, 250});
    p.line({0, 50}, {400, 50}).line({0, 200}, {400, 200});
    const std::string in = p.write(file("wide.svk"));
    TPdf pdf = print(in, {"--tiles", "2", "--overlap", "10", "--calibration", "100,100"});
    EXPECT_EQ(FLastRun.Out, "Wrote 4 sheets to " + file("out.pdf") + "\n");
    ASSERT_EQ(pdf.Pages, 4);
    for (int sheet = 1; sheet <= 4; ++sheet) {
        // Sheet k shows the drawing from (-5, -5) + (257 col, 170 row) at the margin corner.
        const int col = (sheet - 1) % 2, row = (sheet - 1) / 2;
        const float x = col == 0 ? 100 + 20 : 300 + 20 - 257;
        const float y = row == 0 ? 50 + 20 : 200 + 20 - 170;
        EXPECT_TRUE(pdf.hasVerticalAt(sheet, x)) << sheet;
        EXPECT_TRUE(pdf.hasHorizontalAt(sheet, y)) << sheet;
        // The paper, then the four margins blanked; the red tile marks: two at each corner.
        EXPECT_EQ(pdf.fills(sheet, "ffffff"), 5u) << sheet;
        EXPECT_EQ(pdf.count(sheet, "ff0000"), 8u) << sheet;
    }
    // The right edge's marks of the first sheet fall where the second sheet's left edge
    // marks are, on the drawing: x = 262 - 5 on sheet 1, 252 + 5 on sheet 2.
    EXPECT_TRUE(pdf.hasVerticalAt(1, 15 + 267 - 5));
    EXPECT_TRUE(pdf.hasVerticalAt(2, 15 + 5));
}

TEST_F(PrintCli, APageNotMarkedToPrintTakesNoSheet) {
    TProject p = cross();
    p.line({300, 0}, {300, 100});
    const std::string in =
        p.pages({{0, 0}, {267, 0}, {0, 180}}, {false, true, false}, {0, 0, 0}).write(file("p.svk"));
    TCliRun info = cli({"info", in, "--json"});
    ASSERT_EQ(info.Code, 0) << info.Err;
    EXPECT_EQ(nlohmann::json::parse(info.Out)["print_areas"][1]["offset_unit"], "mm");
    TPdf pdf = print(in, {"--calibration", "100,100"});
    ASSERT_EQ(pdf.Pages, 1);
    // The one sheet is the second page: x = 300 lies 300 - (262 - 15) from its edge.
    EXPECT_TRUE(pdf.hasVerticalAt(1, 53));
    EXPECT_FALSE(pdf.hasVerticalAt(1, 20));
}

TEST_F(PrintCli, AnOlderFilesPixelOffsetsArePlacedAsAPreviewShowedThem) {
    TProject p;
    p.line({0, 0}, {400, 0}).line({300, 0}, {300, 250});
    p.pages({{0, 0}, {600, 0}}, {false, true}, {0, 0});
    p.Doc.FPrintOffsetInPixels = true;
    const std::string in = p.write(file("older.svk"));
    TCliRun info = cli({"info", in, "--json"});
    ASSERT_EQ(info.Code, 0) << info.Err;
    EXPECT_EQ(nlohmann::json::parse(info.Out)["print_areas"][1]["offset_unit"], "px");
    TPdf pdf = print(in, {"--calibration", "100,100"});
    EXPECT_NE(FLastRun.Err.find("preview pixels"), std::string::npos) << FLastRun.Err;
    ASSERT_EQ(pdf.Pages, 1);
    // A 1000 x 700 preview fits the 415 mm wide boundary: 1000 / 415 pixels per mm, so
    // 600 pixels are 249 mm; x = 300 lies 300 - (-5 + 249 - 15) from the sheet's edge.
    EXPECT_TRUE(pdf.hasVerticalAt(1, 71));
}

TEST_F(PrintCli, TheOptionsFileGivesCalibrationColourAndScalePlace) {
    const std::string in = cross().write(file("cross.svk"));
    fs::create_directories(fs::path(userOptions()).parent_path());
    sv::writeFileAtomically(userOptions(), "[Print]\r\nCalibrationX=101\r\nCalibrationY=99\r\n"
                                           "PrintInColor=1\r\nPrintRulerInside=1\r\n");
    TPdf pdf = print(in, {"--portrait"});
    std::optional<TPdf::TLine> across =
        pdf.lineFrom(1, TPointF::fromDouble(20 / 1.01 + 100 / 1.01, 20 / 0.99));
    ASSERT_TRUE(across);
    EXPECT_NEAR(across->length(), 100 / 1.01, kMeasureTol);
    EXPECT_EQ(across->Rgb, "00008b"); // line type 1 on white paper
    // Inside: the scale's corner is the printable corner (15 + S) * r.
    EXPECT_TRUE(pdf.hasHorizontalAt(1, float(297 - 15 / 0.99)));

    pdf = print(in, {"--portrait", "--no-color", "--ruler-outside", "--calibration", "100,100"});
    across = pdf.lineFrom(1, {120, 20});
    ASSERT_TRUE(across);
    EXPECT_NEAR(across->length(), 100, kMeasureTol);
    EXPECT_EQ(across->Rgb, "000000");
    EXPECT_TRUE(pdf.hasHorizontalAt(1, 297 - 15 + 5));

    const std::string other = file("other.ini");
    sv::writeFileAtomically(other, "[Print]\r\nCalibrationX=100\r\nCalibrationY=100\r\n");
    pdf = print(in, {"--portrait", "--options", other});
    across = pdf.lineFrom(1, {120, 20});
    ASSERT_TRUE(across);
    EXPECT_EQ(across->Rgb, "000000");
}

TEST_F(PrintCli, BadInputWritesNothing) {
    const std::string in = cross().write(file("cross.svk"));
    TShapeList empty;
    const std::string blank = file("empty.svk");
    writeProjectFile(blank, empty, {});
    const std::string none = cross().pages({{0, 0}}, {false}, {0}).write(file("none.svk"));
    const std::string out = file("out.pdf");
    sv::writeFileAtomically(out, "an earlier print");
    std::set<std::string> before;
    for (const auto& e : fs::directory_iterator(Dir))
        before.insert(e.path().filename().string());

    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    } cases[] = {
        {{in, file("out.png")}, 2, "PDF"},
        {{in, out, "--paper", "B5"}, 2, "--paper"},
        {{in, out, "--paper", "0x100"}, 2, "--paper"},
        {{in, out, "--paper", "6000x100"}, 2, "5080"},
        {{in, out, "--margins", "-1"}, 2, "negative"},
        {{in, out, "--margins", "15,15,15"}, 2, "--margins"},
        {{in, out, "--margins", "150,15,150,15"}, 2, "no printable area"},
        {{in, out, "--calibration", "40,100"}, 2, "50 to 150"},
        {{in, out, "--calibration", "100"}, 2, "--calibration"},
        {{in, out, "--thickness", "0"}, 2, "0.1 to 10"},
        {{in, out, "--tiles", "0"}, 2, "1 to 20"},
        {{in, out, "--tiles", "21"}, 2, "1 to 20"},
        {{in, out, "--tiles", "2", "--overlap", "25"}, 2, "0 to 20"},
        {{in, out, "--overlap", "5"}, 2, "--tiles"},
        {{in, out, "--landscape", "--portrait"}, 2, "excludes"},
        {{blank, out}, 1, "There is nothing to print."},
        {{file("missing.svk"), out}, 1, "missing.svk"},
        {{none, out}, 1, "no print page"},
        {{in, file("no/such/folder/out.pdf")}, 1, "cannot be written"},
        {{in, out, "--options", file("missing.ini")}, 1, "no such options file"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"print"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        TCliRun r = cli(args);
        const std::string what = c.args.back();
        EXPECT_EQ(r.Code, c.code) << what << ": " << r.Err;
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << what << ": " << r.Err;
        EXPECT_TRUE(r.Out.empty()) << what;
        EXPECT_EQ(sv::readFileBytes(out), "an earlier print") << what;
    }
    std::set<std::string> after;
    for (const auto& e : fs::directory_iterator(Dir))
        after.insert(e.path().filename().string());
    EXPECT_EQ(after, before);
}

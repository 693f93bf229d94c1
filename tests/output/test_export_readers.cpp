// Exported files as other programs read them: every DXF is loaded by a strict DXF reader
// (ezdxf, through check_dxf.py) without recovery and audited, and every SVG is rendered by
// librsvg. Both readers must be installed; a missing one fails these tests, because a file
// that was never read by anyone proves nothing about the leather it is meant to cut.

#include "OutputTestSupport.h"

#include "infra/FileIO.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace outtest;

namespace {

// The Python that has the Debian ezdxf package; the python3 on PATH may be another one.
const char* const kPython = "/usr/bin/python3";

std::string testDir() {
#ifdef SORVIK_OUTPUT_TEST_DIR
    return SORVIK_OUTPUT_TEST_DIR;
#else
    return std::filesystem::path(__FILE__).parent_path().string();
#endif
}

struct TRun {
    int Status = -1; // exit status, -1 when the command could not be run
    std::string Output;
};

// Runs a shell command and collects what it writes to stdout (stderr joined in).
TRun run(const std::string& command) {
    TRun r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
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

std::string ezdxfMissing() {
    TRun r = run(std::string(kPython) + " -c \"import ezdxf\"");
    if (r.Status == 0)
        return {};
    return std::string("The DXF reader is missing: ") + kPython +
           " cannot import ezdxf (install Debian's python3-ezdxf). " + r.Output;
}

std::string rsvgMissing() {
    TRun r = run("rsvg-convert --version");
    if (r.Status == 0)
        return {};
    return "The SVG renderer is missing: rsvg-convert does not run (install Debian's "
           "librsvg2-bin). " +
           r.Output;
}

// --- the drawing -------------------------------------------------------------------------
//
// A frame of four lines from (0, 0) to (200, 60) holds every shape; three shapes reach out
// of it and so define the page together with the frame: a half circle over the top edge
// (y = -5, only if it is written on the right side of its chord), the 270 degree arc of a
// chain on the left (x = -5), a circle on the right (x = 205) and a dot on the bottom edge
// (y = 60 + dot radius).
constexpr double kLeft = -5, kTop = -5, kRight = 205, kBottom = 60.5;

void drawVariedDrawing(TDrawing& d) {
    // Frame, sides in mixed order and direction.
    d.line({200, 0}, {200, 60}, 2);
    d.line({0, 0}, {200, 0}, 2);
    d.line({0, 60}, {200, 60}, 2);
    d.line({0, 0}, {0, 60}, 2);
    // Half circle from (105, 0) over (110, -5) to (115, 0).
    d.arc({110, 0}, 5, 180, 180, 10);
    // A line leading into an arc of 270 degrees through (-5, 30).
    d.line({15, 30}, {5, 30});
    d.arc({0, 30}, 5, 0, 270);
    // Two touching lines.
    d.line({20, 10}, {40, 10});
    d.line({40, 10}, {40, 20});
    d.bezier({50, 20}, {60, 10}, {70, 30}, {80, 20}, 3); // dashed line type
    d.arc({90, 20}, 5, 0, 90);
    d.ellipse({200, 30}, 10, 10, 5);
    d.ellipse({130, 30}, 20, 10, 4); // dotted line type
    d.dot({100, 40}, 1);
    d.dot({100, 60}, 1);
    d.hole({150, 45}, "D", 30);
    d.hole({160, 45}, "F", 30);
    d.hole({170, 45}, "L", 30);
    d.hole({180, 45}, "R", 30);
    d.outline(TSV_Path::kOther, "M40,40 L50,40 L50,50 Z");
    d.outline(TSV_Path::kText, "M60,45 C62,40 66,40 68,45 Z");
}

struct TCase {
    const char* Name;
    TExportFormat Format;
    bool HolesAsDots;
    bool TextsAndTemplates;
    bool FlipR12;
};

TExportOptions optionsOf(const TCase& c) {
    TExportOptions o;
    o.rbHole_AsDot = c.HolesAsDots;
    o.chkSVG_Out_Text = o.chkSVG_Out_Template = c.TextsAndTemplates;
    o.rbDxfR14 = c.Format == TExportFormat::DxfR14;
    o.chkDXFExportFlipY = c.FlipR12;
    return o;
}

std::string fixed3(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// Straight pieces a release 12 file holds for an outline: every line-to and every close of
// the outline flattened as for measuring, except pieces that come out without length.
int r12Pieces(const TSV_Path& s, bool flip) {
    const double sign = flip ? -1 : 1;
    TPathData flat = s.FData.flattened(0.25f);
    int n = 0;
    TPointF cur, start;
    auto piece = [&](TPointF a, TPointF b) {
        if (fixed3(a.X) != fixed3(b.X) || fixed3(sign * a.Y) != fixed3(sign * b.Y))
            ++n;
    };
    for (const TPathPoint& e : flat) {
        if (e.Kind == TPathPointKind::MoveTo) {
            cur = start = e.Point;
        } else if (e.Kind == TPathPointKind::LineTo) {
            piece(cur, e.Point);
            cur = e.Point;
        } else if (e.Kind == TPathPointKind::Close) {
            piece(cur, start);
            cur = start;
        }
    }
    return n;
}

// Entity counts by type the reader must find.
std::map<std::string, int> expectedCounts(const TCase& c, const TDrawing& d) {
    if (c.Format == TExportFormat::DxfR14) {
        if (c.HolesAsDots)
            return {{"ARC", 3}, {"CIRCLE", 7}, {"ELLIPSE", 1}, {"LINE", 7}, {"SPLINE", 1}};
        // Holes as is: three outlines of four lines and a round one of four curves; the
        // template's close and the text's close each add a line, the text's curve a spline.
        return {{"ARC", 3}, {"CIRCLE", 3}, {"ELLIPSE", 1}, {"LINE", 23}, {"SPLINE", 6}};
    }
    std::map<std::string, int> counts;
    for (size_t i = 0; i < d.Doc.count(); ++i) {
        const TSV_Path& s = d.Doc[i];
        const std::string& t = s.FShapeType;
        if ((t == TSV_Path::kOther || t == TSV_Path::kText) && !c.TextsAndTemplates)
            continue;
        bool circle = t == TSV_Path::kEllipse && s.FWidth == s.FHeight;
        bool dot = t == TSV_Path::kDot || (t == TSV_Path::kHole && c.HolesAsDots);
        if (circle || dot)
            ++counts["CIRCLE"];
        else if (t == TSV_Path::kLine)
            ++counts["LINE"];
        else
            counts["LINE"] += r12Pieces(s, c.FlipR12);
    }
    return counts;
}

struct TReading {
    std::string Version;
    std::vector<std::string> Problems; // logged messages, audit findings, load errors
    int AuditErrors = -1;
    int AuditFixes = -1;
    std::map<std::string, int> Counts;
    bool HasExtents = false;
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

TReading readDxf(const std::string& path) {
    TReading r;
    TRun run1 =
        run(std::string(kPython) + " " + quoted(testDir() + "/check_dxf.py") + " " + quoted(path));
    std::istringstream in(run1.Output);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string key;
        ls >> key;
        if (key == "version") {
            ls >> r.Version;
        } else if (key == "audit_errors") {
            ls >> r.AuditErrors;
        } else if (key == "audit_fixes") {
            ls >> r.AuditFixes;
        } else if (key == "count") {
            std::string type;
            int n = 0;
            ls >> type >> n;
            r.Counts[type] = n;
        } else if (key == "extents") {
            ls >> r.MinX >> r.MinY >> r.MaxX >> r.MaxY;
            r.HasExtents = true;
        } else if (key == "logged" || key == "error" || key == "audit_error" ||
                   key == "audit_fix") {
            r.Problems.push_back(line);
        } else if (!line.empty()) {
            r.Problems.push_back("unexpected output: " + line);
        }
    }
    if (run1.Status != 0)
        r.Problems.push_back("check_dxf.py ended with status " + std::to_string(run1.Status));
    return r;
}

// Width and height in mm of an SVG as librsvg sizes it (it writes pixels at 96 per inch).
bool rsvgSize(const std::string& svgPath, double& wMm, double& hMm, std::string& problem) {
    TRun r = run("rsvg-convert --format=svg " + quoted(svgPath));
    if (r.Status != 0) {
        problem = "rsvg-convert failed: " + r.Output;
        return false;
    }
    size_t root = r.Output.find("<svg");
    size_t w = r.Output.find(" width=\"", root);
    size_t h = r.Output.find(" height=\"", root);
    if (root == std::string::npos || w == std::string::npos || h == std::string::npos) {
        problem = "no size in rsvg-convert's output: " + r.Output.substr(0, 300);
        return false;
    }
    constexpr double kMmPerPx = 25.4 / 96;
    wMm = std::stod(r.Output.substr(w + 8)) * kMmPerPx;
    hMm = std::stod(r.Output.substr(h + 9)) * kMmPerPx;
    return true;
}

} // namespace

TEST(ExportReaders, ReadersAreInstalled) {
    std::string e = ezdxfMissing();
    EXPECT_TRUE(e.empty()) << e;
    std::string s = rsvgMissing();
    EXPECT_TRUE(s.empty()) << s;
}

class ExportReaders : public ::testing::TestWithParam<TCase> {};

TEST_P(ExportReaders, FileReadsBackAtTrueScale) {
    const TCase c = GetParam();
    const bool svg = c.Format == TExportFormat::Svg;
    const std::string missing = svg ? rsvgMissing() : ezdxfMissing();
    ASSERT_TRUE(missing.empty()) << missing;

    TTempDir dir;
    ASSERT_TRUE(dir.ok());
    TDrawing d;
    drawVariedDrawing(d);
    const TExportOptions opt = optionsOf(c);
    const std::string path = dir.file(std::string(c.Name) + "." + exportExtension(c.Format));
    const int written = exportDrawing(d.Doc, d.Pallets, opt, c.Format, path, {});
    const int expectedShapes = int(d.Doc.count()) - (c.TextsAndTemplates ? 0 : 2);
    EXPECT_EQ(written, expectedShapes);

    if (svg) {
        // Rendering must succeed without a word from the renderer.
        TRun png = run("rsvg-convert --format=png --dpi-x=254 --dpi-y=254 -o " +
                       quoted(dir.file("render.png")) + " " + quoted(path));
        EXPECT_EQ(png.Status, 0) << png.Output;
        EXPECT_EQ(png.Output, "");
        double wMm = 0, hMm = 0;
        std::string problem;
        ASSERT_TRUE(rsvgSize(path, wMm, hMm, problem)) << problem;
        // librsvg writes its pixel sizes with six decimals.
        constexpr double kPxRoundingMm = 1e-5;
        EXPECT_NEAR(wMm, kRight - kLeft, kPxRoundingMm);
        EXPECT_NEAR(hMm, kBottom - kTop, kPxRoundingMm);
        // The chains and shapes written alone.
        std::string text = sv::readFileBytes(path);
        EXPECT_EQ(countOf(text, "<line "), 0);
        EXPECT_EQ(countOf(text, "<ellipse "), 1);
        EXPECT_EQ(countOf(text, "<circle "), c.HolesAsDots ? 7 : 3);
        return;
    }

    TReading r = readDxf(path);
    for (const std::string& p : r.Problems)
        ADD_FAILURE() << c.Name << ": " << p;
    EXPECT_EQ(r.Version, c.Format == TExportFormat::DxfR14 ? "AC1014" : "AC1009");
    EXPECT_EQ(r.AuditErrors, 0);
    EXPECT_EQ(r.AuditFixes, 0);
    EXPECT_EQ(r.Counts, expectedCounts(c, d));
    ASSERT_TRUE(r.HasExtents);
    // Arcs and curves are measured along flattened outlines, here and by the reader.
    constexpr double kExtentsTolMm = 0.01;
    const bool flipped = c.Format == TExportFormat::DxfR14 || c.FlipR12;
    EXPECT_NEAR(r.MinX, kLeft, kExtentsTolMm);
    EXPECT_NEAR(r.MaxX, kRight, kExtentsTolMm);
    EXPECT_NEAR(r.MinY, flipped ? -kBottom : kTop, kExtentsTolMm);
    EXPECT_NEAR(r.MaxY, flipped ? -kTop : kBottom, kExtentsTolMm);
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, ExportReaders,
    ::testing::Values(TCase{"svg_dots", TExportFormat::Svg, true, false, true},
                      TCase{"svg_as_is_with_texts", TExportFormat::Svg, false, true, true},
                      TCase{"r12_dots", TExportFormat::DxfR12, true, false, true},
                      TCase{"r12_as_is_with_texts", TExportFormat::DxfR12, false, true, true},
                      TCase{"r12_not_flipped", TExportFormat::DxfR12, false, true, false},
                      TCase{"r14_dots", TExportFormat::DxfR14, true, false, true},
                      TCase{"r14_as_is_with_texts", TExportFormat::DxfR14, false, true, true}),
    [](const ::testing::TestParamInfo<TCase>& p) { return std::string(p.param.Name); });

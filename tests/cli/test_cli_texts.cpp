/*
 * Tests text and dimension items in command-line scripts, and the SVG export of text outlines.
 * `info` parses the JSON summary of a project so counts and bounds can be checked. The last test
 * rasterises the exported SVG with the external `rsvg-convert` tool and measures the ink. It
 * compares that against the text's bounds, converting pixels to millimetres through the SVG's
 * declared width.
 */
#include "CliFixture.h"
#include "infra/FileIO.h"

#include <QImage>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

namespace {

// Only standard output is parsed; the exit code is not checked, so a failed `info` shows up as a
// JSON parse error.
nlohmann::json info(const std::string& file) {
    return nlohmann::json::parse(run({"info", file, "--json"}).out);
}

} // namespace

// A script types texts and lays a dimension; the fonts come from the system.
TEST(CliTexts, RunTypesTextsAndADimension) {
    TempDir dir;
    const std::string out = dir.file("card.svk");
    CliRun r = run({"run", "new", "--actions",
                    "tool:sbText; click:10,10; type:Card 1; tool:sbText; click:10,40; "
                    "font:Arial,6,0,1,30; type:Round; dim:reverse,precision=2; "
                    "tool:sbDimensionLine; click:0,60; click:60,60; click:30,70",
                    "-o", out});
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json j = info(out);
    // The dimension from 0,60 to 60,60 adds four lines and a label reading "60.00 mm" at precision
    // 2.
    EXPECT_EQ(j["counts"]["TEXT"], 3); // two texts and the label
    EXPECT_EQ(j["counts"]["LINE"], 4);

    // Every text the file keeps reads back as typed.
    const std::string text = sv::readFileBytes(out);
    EXPECT_NE(text.find("Card 1"), std::string::npos);
    EXPECT_NE(text.find("60.00 mm"), std::string::npos);

    CliRun fonts = run({"fonts"});
    ASSERT_EQ(fonts.code, 0);
    EXPECT_FALSE(fonts.out.empty());
}

TEST(CliTexts, BadTextItemsStopTheRunAndWriteNothing) {
    TempDir dir;
    const std::string out = dir.file("x.svk");
    // Each script fails on one item: text typed with no text tool, a font with missing or invalid
    // fields, or a dimension option that is unknown or out of range.
    for (const char* script :
         {"type:Hello", "tool:sbText; click:1,1; font:Arial", "font:Arial,0", "font:Arial,10,0,0.5",
          "font:,10", "dim:sideways", "dim:precision=9", "dim:single=2", "dim:linetype=0"}) {
        CliRun r = run({"run", "new", "--actions", script, "-o", out});
        EXPECT_EQ(r.code, 1) << script;
        // Each message is only required to contain a double quote character.
        EXPECT_NE(r.err.find('"'), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << script;
    }
}

// Exported with --with-text, a text's outlines render at the size the drawing gives them.
TEST(CliTexts, SvgWithTextRendersTheOutlinesAtTheirSize) {
    // Fails rather than skips when the tool is missing, so the measurement is never silently left
    // out.
    if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0)
        GTEST_FAIL() << "rsvg-convert is needed (librsvg2-bin)";
    TempDir dir;
    const std::string svk = dir.file("t.svk"), svg = dir.file("t.svg"), png = dir.file("t.png");
    ASSERT_EQ(run({"run", "new", "--actions", "tool:sbText; click:0,0; font:Arial,20; type:HELLO",
                   "-o", svk})
                  .code,
              0);
    const nlohmann::json bounds = info(svk)["bounds"];
    // `bounds` is read as left, top, right, bottom, so indices 2 - 0 give the width and 3 - 1 give
    // the height.
    const double textW = bounds[2].get<double>() - bounds[0].get<double>();
    const double textH = bounds[3].get<double>() - bounds[1].get<double>();
    // Capitals of a 20 mm font: about 14 mm high.
    EXPECT_GT(textH, 12);
    EXPECT_LT(textH, 16);
    // Without --with-text there is nothing to write.
    EXPECT_EQ(run({"convert", svk, dir.file("plain.svg")}).code, 1);
    ASSERT_EQ(run({"convert", svk, svg, "--with-text"}).code, 0);

    const std::string doc = sv::readFileBytes(svg);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(doc, m, std::regex(R"re(width="([0-9.]+)mm")re")));
    const double widthMm = std::stod(m[1]);
    const int widthPx = 1000;
    const std::string cmd =
        "rsvg-convert -b white -w " + std::to_string(widthPx) + " '" + svg + "' -o '" + png + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    QImage img(QString::fromStdString(png));
    ASSERT_FALSE(img.isNull());
    // For example, an SVG 100 mm wide rendered at 1000 pixels gives 10 pixels per mm.
    const double pxPerMm = widthPx / widthMm;
    // The starting values lie outside the image, so the first pixel darker than 200 sets all four;
    // `bottom` stays -1 when nothing is drawn.
    int top = img.height(), bottom = -1, left = img.width(), right = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 200) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(bottom, 0);
    // The ink spans the outline's bounds, to two pixels of the render (the stroke's width).
    const double tolMm = 2 / pxPerMm;
    // The +1 is there because `left` and `right` are both inked pixels, so the span includes both
    // ends.
    EXPECT_NEAR((right - left + 1) / pxPerMm, textW, tolMm);
    EXPECT_NEAR((bottom - top + 1) / pxPerMm, textH, tolMm);
}

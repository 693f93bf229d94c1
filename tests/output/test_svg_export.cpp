/*
 * Tests the export options behind the dialog and the SVG writer. Options hold a dot diameter that
 * is halved into a radius, and they convert to and from stored settings. Each drawing is rendered
 * to text through svgOf and checked for its page size and viewBox, for chains of touching shapes
 * merged into one path, and for the turning of shapes in the drawing itself. Further tests cover
 * arcs written as cubic curves, which shapes are chosen, and what saving and failures produce. A
 * recording sink and a plain list-scanning chain walk serve as the reference that the indexed walk
 * in writeShapeLists must match call for call.
 */
#include "OutputTestSupport.h"

#include "document/UndoHistory.h"
#include "infra/FileIO.h"
#include "output/ExportOptions.h"
#include "output/SvgExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace outtest;

namespace {

// Default options leave out stroke-dasharray entirely, as the last check in
// DashAttributeOnlyWhenAsked shows. This helper turns the attribute on.
TExportOptions dashOptions() {
    TExportOptions o;
    o.chkSVGOPT_DoNotOutputStrokeDash = false;
    return o;
}

// Renders as SVG and keeps only the text. The before callback is handed each shape the export is
// about to turn round, while the shape is still unchanged. The view carries editor state such as
// the stitching-hole colour and whether dimension shapes are shown.
std::string svgOf(TDrawing& d, const TExportOptions& opt = {},
                  const std::function<void(TSV_Path&)>& before = {}, const TExportView& view = {}) {
    return d.render(opt, TExportFormat::Svg, before, view).Text;
}

// Returns the d attribute of every path element, in document order. Because of this, the size of
// the result is the number of chained or outline paths.
std::vector<std::string> paths(const std::string& svg) {
    return svgAttributes(svg, "path", "d");
}

// The commands of path text ("M", "L", "C", ...) in order.
std::string commandLetters(const std::string& d) {
    // Exponent letters are skipped so that a number such as 1e-5 does not count as a command. For
    // example, "M0,0 L1e-5,2" gives "ML".
    std::string out;
    for (char c : d)
        if (std::isalpha(static_cast<unsigned char>(c)) && c != 'e' && c != 'E')
            out += c;
    return out;
}

// The first and the last coordinate pair of path text.
std::pair<std::string, std::string> endsOf(const std::string& d) {
    // Tokens are split on whitespace. A leading command letter is cut off, so "M0.000,0.000"
    // becomes "0.000,0.000". A lone "Z" becomes empty and is skipped. The pairs stay text, so
    // comparisons are exact to the digits written.
    std::istringstream in(d);
    std::string tok, first, last;
    while (in >> tok) {
        if (std::isalpha(static_cast<unsigned char>(tok[0])))
            tok = tok.substr(1);
        if (tok.empty())
            continue;
        if (first.empty())
            first = tok;
        last = tok;
    }
    return {first, last};
}

} // namespace

// --- options ------------------------------------------------------------------------------

TEST(ExportOptions, DefaultsAreThoseOfTheDialog) {
    // The box named nbSVGDotRadius holds a diameter of 1, and dotRadius halves it to 0.5.
    // rbHole_AsIs and rbDxfR12 are the opposites of their flags. Flip Y is enabled only once R14
    // is switched off, and dxfFormat follows the same flag.
    TExportOptions o;
    EXPECT_TRUE(o.rbHole_AsDot);
    EXPECT_FALSE(o.rbHole_AsIs());
    EXPECT_FLOAT_EQ(o.nbSVGDotRadius, 1.0f); // the box shows the diameter
    EXPECT_FLOAT_EQ(o.dotRadius(), 0.5f);
    EXPECT_FALSE(o.chkSVG_Out_Text);
    EXPECT_FALSE(o.chkSVG_Out_Template);
    EXPECT_FALSE(o.chkSVGOPT_ExportOnlySelected);
    EXPECT_TRUE(o.chkSVGOPT_DoNotExportHiddenLineType);
    EXPECT_TRUE(o.chkSVGOPT_DoNotOutputStrokeDash);
    EXPECT_TRUE(o.chkDXFExportFlipY);
    EXPECT_TRUE(o.rbDxfR14);
    EXPECT_FALSE(o.rbDxfR12());
    EXPECT_FALSE(o.isFlipYEnabled());
    EXPECT_EQ(o.dxfFormat(), TExportFormat::DxfR14);
    o.rbDxfR14 = false;
    EXPECT_TRUE(o.isFlipYEnabled());
    EXPECT_EQ(o.dxfFormat(), TExportFormat::DxfR12);
}

// The stored radius of 0.35 appears in the box as a diameter of 0.7, and storeTo halves it again.
// The full round trip must give back settings equal to the original.
TEST(ExportOptions, StoredSettingsGoThroughTheControls) {
    TExportSettings s;
    s.FSVG_as_dots = false;
    s.FSVGDotRadius = 0.35f;
    s.FSVG_with_templates = true;
    s.FSVG_with_text_shapes = true;
    s.FUseDXFR14 = false;
    s.FDXFExportInvertY = false;
    TExportOptions o;
    o.loadFrom(s);
    EXPECT_TRUE(o.rbHole_AsIs());
    EXPECT_FLOAT_EQ(o.nbSVGDotRadius, 0.7f);
    EXPECT_TRUE(o.chkSVG_Out_Template);
    EXPECT_TRUE(o.chkSVG_Out_Text);
    EXPECT_TRUE(o.rbDxfR12());
    EXPECT_FALSE(o.chkDXFExportFlipY);
    TExportSettings back;
    o.storeTo(back);
    EXPECT_EQ(back, s);
}

// Typed diameters are held between 0.01 and 3: 5 becomes 3, and 0 or -1 become 0.01. Text is
// evaluated, so "3/4" gives 0.75. Text that cannot be read returns false and keeps the old value.
TEST(ExportOptions, DiameterBoxHoldsItsRange) {
    struct Case {
        float typed;
        float held;
    };
    for (Case c : {Case{5, 3}, Case{0, 0.01f}, Case{-1, 0.01f}, Case{1.5f, 1.5f}}) {
        TExportOptions o;
        o.setDotDiameter(c.typed);
        EXPECT_FLOAT_EQ(o.nbSVGDotRadius, c.held) << c.typed;
    }
    TExportOptions o;
    EXPECT_TRUE(o.setDotDiameterText("3/4"));
    EXPECT_FLOAT_EQ(o.nbSVGDotRadius, 0.75f);
    EXPECT_FALSE(o.setDotDiameterText("(("));
    EXPECT_FLOAT_EQ(o.nbSVGDotRadius, 0.75f);
    TExportSettings big;
    // A stored radius of 2 means a diameter of 4. This is clamped to 3, so the radius becomes 1.5.
    big.FSVGDotRadius = 2; // diameter 4 is more than the box holds
    o.loadFrom(big);
    EXPECT_FLOAT_EQ(o.dotRadius(), 1.5f);
}

TEST(ExportOptions, CommandTexts) {
    // Both DXF releases share one caption, title, filter and message. Only the release choice
    // tells them apart, and that choice is visible for DXF alone.
    EXPECT_EQ(exportOptionsCaption(TExportFormat::Svg), "SVG Export Options");
    EXPECT_EQ(exportOptionsCaption(TExportFormat::DxfR12), "DXF Export Options");
    EXPECT_EQ(exportSaveTitle(TExportFormat::DxfR14), "DXF Export");
    EXPECT_EQ(exportSaveFilter(TExportFormat::Svg), "SVG Format|*.svg");
    EXPECT_EQ(exportSaveFilter(TExportFormat::DxfR14), "DXF Format|*.dxf");
    EXPECT_EQ(exportedMessageKey(TExportFormat::Svg), "ExportedAsSVG");
    EXPECT_EQ(exportedMessageEnglish(TExportFormat::DxfR12), "Exported as DXF format:");
    EXPECT_FALSE(TExportOptions::isDxfReleaseVisible(TExportFormat::Svg));
    EXPECT_TRUE(TExportOptions::isDxfReleaseVisible(TExportFormat::DxfR12));
}

// --- the document ---------------------------------------------------------------------

TEST(SvgExport, WidthHeightAndViewBoxOfTheBounds) {
    // The bounds run across from -10 to 90 and down from 5 to 25, which gives 100 by 20. The width
    // and height in mm equal the viewBox size, with three decimals. The second line's own type
    // does not widen the page.
    TDrawing d;
    d.line({-10, 5}, {30, 5});
    d.line({60, 25}, {90, 25}, 10);
    std::string svg = svgOf(d);
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100.000mm\" "
                       "height=\"20.000mm\" version=\"1.1\" viewBox=\"-10.000 5.000 100.000 "
                       "20.000\" preserveAspectRatio=\"none\">"),
              std::string::npos)
        << svg;
    // desc first, then the one group with every element.
    EXPECT_LT(svg.find("<desc></desc>"), svg.find("<g>"));
    // All elements sit inside exactly one group.
    EXPECT_EQ(countOf(svg, "<g>"), 1);
    // The document ends with the closing tag and a newline, and nothing follows them.
    EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
}

TEST(SvgExport, PageOfAStraightLineKeepsASize) {
    // A horizontal line alone has no height; a page of height 0 is refused by renderers.
    TDrawing d;
    // With no height of its own, the line gets a page 1 mm high centred on y = 5, which gives a
    // top of 4.5.
    d.line({0, 5}, {10, 5});
    std::string svg = svgOf(d);
    EXPECT_NE(svg.find("width=\"10.000mm\" height=\"1.000mm\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("viewBox=\"0.000 4.500 10.000 1.000\""), std::string::npos) << svg;
}

TEST(SvgExport, PageHoldsWholeDots) {
    TDrawing d;
    // The page is fixed by the circle as it is written, with the default radius of 0.5. That gives
    // -0.5 to 0.5 on each axis, whatever the dot's own second argument.
    d.dot({0, 0}, 0.1f);
    std::string svg = svgOf(d);
    EXPECT_NE(svg.find("viewBox=\"-0.500 -0.500 1.000 1.000\""), std::string::npos) << svg;
}

TEST(SvgExport, CurveControlPointsCountForTemplatesButNotForBeziers) {
    // A template's curve control points count; a Bezier's outline is flattened, so only its
    // ends and points on the curve do.
    TDrawing d;
    // The template's control points at y = -10 set the top of the page, although the curve itself
    // never reaches them.
    d.outline(TSV_Path::kOther, "M0,0 C0,-10 10,-10 10,0 Z");
    TExportOptions o;
    o.chkSVG_Out_Template = true;
    EXPECT_NE(svgOf(d, o).find("viewBox=\"0.000 -10.000 10.000 10.000\""), std::string::npos);
    // The curve's top is at -7.5; its flattened points come within a few thousandths.
    TDrawing b;
    // The cubic's peak is at (0 + 3·(-10) + 3·(-10) + 0) / 8 = -7.5, at t = 0.5. Flattened points
    // near there give a top that starts with -7.49.
    b.bezier({0, 0}, {0, -10}, {10, -10}, {10, 0});
    EXPECT_NE(svgOf(b).find("viewBox=\"0.000 -7.49"), std::string::npos) << svgOf(b);
}

// --- chains -----------------------------------------------------------------------------

TEST(SvgExport, TwoTouchingLinesAreOnePath) {
    TDrawing d;
    // The two lines share the point (10, 0). They become a single path, each pair is followed by a
    // space, and no line element remains.
    d.line({0, 0}, {10, 0});
    d.line({10, 0}, {10, 10});
    std::string svg = svgOf(d);
    ASSERT_EQ(paths(svg).size(), 1u) << svg;
    EXPECT_EQ(paths(svg)[0], "M0.000,0.000 L10.000,0.000 L10.000,10.000 ");
    EXPECT_EQ(countOf(svg, "<line"), 0);
    EXPECT_NE(svg.find("<path d=\"M0.000,0.000 L10.000,0.000 L10.000,10.000 \" fill=\"none\" "
                       "stroke=\"#000077\" stroke-width=\"0.150\"/>"),
              std::string::npos)
        << svg;
}

TEST(SvgExport, TouchingLinesOfDifferentLookAreSeparate) {
    struct Case {
        const char* what;
        int index;
        // Zero keeps the line type's own value, so only the field a case names differs from the
        // first line.
        TAlphaColor color; // 0: the line type's
        float thickness;   // 0: the line type's
    };
    const Case cases[] = {
        {"other line type", 10, 0, 0},
        {"same line type, colour changed since", 11, 0xFF00FF00, 0},
        {"same line type, thickness changed since", 11, 0, 3.0f},
    };
    // A line type index alone does not decide the look. Colour and thickness are compared per
    // shape, so each case gives two lone lines and no path.
    for (const Case& c : cases) {
        TDrawing d;
        d.line({0, 0}, {10, 0});
        TSV_Path& second = d.line({10, 0}, {10, 10}, c.index);
        if (c.color)
            second.FColor = c.color;
        if (c.thickness > 0)
            second.FThickness = c.thickness;
        std::string svg = svgOf(d);
        EXPECT_EQ(countOf(svg, "<line "), 2) << c.what << "\n" << svg;
        EXPECT_EQ(paths(svg).size(), 0u) << c.what;
    }
}

TEST(SvgExport, ClosedRectangleIsOnePathWhicheverSideComesFirst) {
    const TPointF corner[4] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
    // Every side is tried as the first one drawn. With mixedDirections, the odd sides are drawn
    // backwards, so the chain has to turn them.
    for (int first = 0; first < 4; ++first) {
        for (bool mixedDirections : {false, true}) {
            TDrawing d;
            for (int k = 0; k < 4; ++k) {
                // The modulo wraps round, so starting at side 2 draws sides 2, 3, 0 and then 1.
                int side = (first + k) % 4;
                TPointF a = corner[side], b = corner[(side + 1) % 4];
                if (mixedDirections && side % 2 == 1)
                    std::swap(a, b);
                d.line(a, b);
            }
            std::string svg = svgOf(d);
            std::string what = "first side " + std::to_string(first) +
                               (mixedDirections ? ", sides drawn both ways" : "");
            ASSERT_EQ(paths(svg).size(), 1u) << what << "\n" << svg;
            std::string dText = paths(svg)[0];
            // Four lines plus the move give MLLLL. The rectangle closes by returning to its first
            // pair, not with a Z.
            EXPECT_EQ(commandLetters(dText), "MLLLL") << what << ": " << dText;
            auto [a, b] = endsOf(dText);
            EXPECT_EQ(a, b) << what << ": the outline returns to its start";
        }
    }
}

namespace {

// What a sink was asked to write, one entry a shape: "A<id>" alone, "C<id>[+][.]" chained
// (continuing, last).
struct TRecordingSink : TExportSink {
    // Each entry is "A" or "C" followed by the shape's FID. For chained writes, "+" marks a
    // continuing shape and "." marks the last one. The colour given to writeAlone is not recorded.
    std::vector<std::string> Calls;
    void writeAlone(const TSV_Path& s, TAlphaColor) override {
        Calls.push_back("A" + std::to_string(s.FID));
    }
    void writeChained(const TSV_Path& s, bool continuing, bool last) override {
        Calls.push_back("C" + std::to_string(s.FID) + (continuing ? "+" : "") + (last ? "." : ""));
    }
};

// The chain walk as a look through the whole list at every step: the rule the export
// keeps, written the plain way.
std::vector<std::string> chainsByLookingThroughTheList(std::vector<TSV_Path*> list) {
    // Shapes are handled in list order. A new chain first walks backwards from its shape's start
    // to the furthest shape that leads into it. It then writes forward, linking each shape to one
    // whose start or end meets its end. A shape is turned round whenever its far end is the one
    // that meets. Written shapes are removed from the list.
    TRecordingSink sink;
    // Ends join within kChainJoinTolerance. ChainsJoinEndsCloserThanTheTolerance shows that a gap
    // of 0.15 joins and a gap of 0.25 does not.
    auto meets = [](TPointF a, TPointF b) { return isSamePoint(a, b, kChainJoinTolerance); };
    // Shapes join only when colour, thickness, dash and line type all match. This is the same rule
    // that TouchingLinesOfDifferentLookAreSeparate checks.
    auto same = [](const TSV_Path& a, const TSV_Path& b) {
        return a.FColor == b.FColor && a.FThickness == b.FThickness && a.FDash == b.FDash &&
               a.FPalletIndex == b.FPalletIndex;
    };
    auto d = [](TPointF a, TPointF b) { return (a - b).length(); };
    TSV_Path* next = nullptr;
    while (!list.empty()) {
        const bool continuing = next != nullptr;
        TSV_Path* cur = continuing ? next : list.front();
        next = nullptr;
        const bool chainable = isChainableShape(*cur);
        // Only the first shape of a chain walks backwards. A continuing shape was already reached
        // by its predecessor's end.
        if (chainable && !continuing) {
            // Without visited, a closed outline would be walked backwards round and round forever.
            std::vector<TSV_Path*> visited{cur};
            for (bool moved = true; moved;) {
                moved = false;
                for (TSV_Path* s : list) {
                    if (std::count(visited.begin(), visited.end(), s) || !isChainableShape(*s) ||
                        !same(*s, *cur))
                        continue;
                    if (meets(s->FEndPt, cur->FStartPt) || meets(s->FStartPt, cur->FStartPt)) {
                        // The shape is turned so that its end meets cur's start. For example, take
                        // s from (0,0) to (0,10) and cur starting at (0,0). The end is 10 away and
                        // the start is 0 away, so s is turned round to end at (0,0).
                        if (d(s->FEndPt, cur->FStartPt) > d(s->FStartPt, cur->FStartPt))
                            s->reversePath();
                        visited.push_back(s);
                        // The shape found becomes the new start, and the scan begins again from
                        // the front of the list. That keeps list order among candidates.
                        cur = s;
                        moved = true;
                        break;
                    }
                }
            }
        }
        // The first matching shape in list order wins, even where three or four ends meet.
        TSV_Path* link = nullptr;
        if (chainable)
            for (TSV_Path* s : list) {
                if (s == cur || !isChainableShape(*s) || !same(*s, *cur))
                    continue;
                if (meets(s->FStartPt, cur->FEndPt) || meets(s->FEndPt, cur->FEndPt)) {
                    // The shape is turned so that its start meets cur's end. When both of its ends
                    // are within tolerance, the nearer one decides.
                    if (d(s->FStartPt, cur->FEndPt) > d(s->FEndPt, cur->FEndPt))
                        s->reversePath();
                    link = s;
                    break;
                }
            }
        // A shape is written alone when it cannot chain, or when it begins and has nothing after
        // it. Otherwise it is written chained, and it is last when no link follows.
        if (!chainable || (!continuing && !link))
            sink.writeAlone(*cur, cur->FColor);
        else
            sink.writeChained(*cur, continuing, link == nullptr);
        list.erase(std::find(list.begin(), list.end(), cur));
        // The link becomes the next shape handled, so a chain is written without interruption.
        next = link;
    }
    return sink.Calls;
}

} // namespace

// Drawings where ends crowd together: branches of three and four, ends a little apart
// (within the join tolerance or just beyond it), two line types, holes between, ends
// straddling the index's cell borders. The indexed walk writes the same shapes in the same
// order, chained the same way and turned round the same way, as a look through the list.
TEST(SvgExport, IndexedChainsAreThoseOfALookThroughTheList) {
    // A fixed seed makes every round, and every failure, reproducible.
    std::srand(19);
    // The values fall on a lattice from 0 to 7, each moved by -0.15 to 0.15. Two ends on one
    // lattice point can therefore lie up to 0.3 apart, on either side of the join tolerance.
    auto coord = [] {
        // Lattice points 1 mm apart (the cell size) shaken by up to 0.15 mm.
        return float(std::rand() % 8) + float(std::rand() % 31 - 15) / 100.0f;
    };
    for (int round = 0; round < 60; ++round) {
        TDrawing a, b;
        const int n = 5 + round;
        for (int i = 0; i < n; ++i) {
            const TPointF p(coord(), coord()), q(coord(), coord());
            // Type 5 draws a Bezier and type 4 a hole. All other types draw lines, and type 6 uses
            // line type 12 instead of 11, so about one shape in seven has a different look.
            const int type = std::rand() % 7;
            const int index = type == 6 ? 12 : 11;
            // Both walks turn shapes round in place, so each walk gets its own identical copy of
            // the drawing.
            for (TDrawing* d : {&a, &b}) {
                if (type == 5)
                    d->bezier(p, p + TPointF(0.3f, 1), q - TPointF(0.3f, 1), q, index);
                else if (type == 4)
                    d->hole(p, "D");
                else
                    d->line(p, q, index);
            }
        }
        std::vector<TSV_Path*> listA, listB;
        for (size_t i = 0; i < a.Doc.count(); ++i) {
            listA.push_back(&a.Doc[i]);
            listB.push_back(&b.Doc[i]);
        }
        TRecordingSink sink;
        writeShapeLists({listA}, sink, {}, std::nullopt);
        ASSERT_EQ(sink.Calls, chainsByLookingThroughTheList(listB)) << "round " << round;
        // Beyond matching calls, the two walks must leave each shape facing the same way.
        for (size_t i = 0; i < a.Doc.count(); ++i)
            ASSERT_EQ(a.Doc[i].FStartPt, b.Doc[i].FStartPt) << "round " << round << " shape " << i;
    }
}

TEST(SvgExport, LineMeetingWithItsStartIsTurnedRoundInTheDrawing) {
    TDrawing d;
    TSV_Path& first = d.line({0, 0}, {10, 0});
    TSV_Path& second = d.line({0, 0}, {0, 10}); // its start meets the first line's start
    // The flag is cleared so that the check below shows the export itself set it.
    second.FUndoDirty = false;
    std::vector<int> changed;
    auto before = [&](TSV_Path& s) {
        // The record is still as it was when the editor is told.
        EXPECT_EQ(s.FStartPt, TPointF(0, 0));
        changed.push_back(s.FID);
    };
    // The chain starts at the second line's far end, because the first line's start is met by that
    // line's start.
    std::string svg = svgOf(d, {}, before);
    ASSERT_EQ(paths(svg).size(), 1u) << svg;
    EXPECT_EQ(paths(svg)[0], "M0.000,10.000 L0.000,0.000 L10.000,0.000 ");
    EXPECT_EQ(changed, std::vector<int>{second.FID});
    EXPECT_EQ(second.FStartPt, TPointF(0, 10));
    EXPECT_EQ(second.FEndPt, TPointF(0, 0));
    EXPECT_EQ(second.FData.toText(), "M0,10 L0,0 ");
    // The reversal is written into the shape's record: its ends are swapped, its outline text is
    // rebuilt, and it is marked for undo.
    EXPECT_TRUE(second.FUndoDirty);
    EXPECT_EQ(first.FStartPt, TPointF(0, 0)); // the other line keeps its direction
}

TEST(SvgExport, ChainsJoinEndsCloserThanTheTolerance) {
    struct Case {
        float gap;
        size_t paths;
    };
    for (Case c : {Case{0.15f, 1}, Case{0.25f, 0}}) {
        TDrawing d;
        d.line({0, 0}, {10, 0});
        d.line({10 + c.gap, 0}, {20, 0});
        EXPECT_EQ(paths(svgOf(d)).size(), c.paths) << c.gap;
    }
}

TEST(SvgExport, ArcOf270DegreesInsideAChainIsThreeCurves) {
    TDrawing d;
    // The line ends at (10, 0), where the arc starts, so the arc continues the chain.
    d.line({20, 0}, {10, 0});
    d.arc({0, 0}, 10, 0, 270); // from (10, 0) through (0, 10) to (0, -10)
    std::string svg = svgOf(d);
    ASSERT_EQ(paths(svg).size(), 1u) << svg;
    std::string dText = paths(svg)[0];
    EXPECT_EQ(commandLetters(dText), "MLCCC") << dText;
    // 5.5228 is 10 times the usual quarter-circle cubic factor of about 0.55228. Points inside a
    // chained arc are written with four decimals, not three.
    EXPECT_EQ(dText.rfind("M20.000,0.000 L10.000,0.000 C10.0000,5.5228 5.5228,10.0000 "
                          "0.0000,10.0000 C",
                          0),
              0u)
        << dText;
    // The last piece ends at (0, -10); its x may come out as "-0.0000".
    EXPECT_EQ(dText.substr(dText.size() - 10), ",-10.0000 ") << dText;
    // The x just before the final ",-10.0000" is read as a number, so that "-0.0000" and "0.0000"
    // both pass as 0.
    EXPECT_EQ(std::stod(dText.substr(dText.rfind(' ', dText.size() - 11) + 1)), 0.0) << dText;
}

TEST(SvgExport, ArcBeginningAChainMovesToItsStart) {
    TDrawing d;
    d.arc({0, 0}, 10, 0, 270);
    d.line({0, -10}, {0, -20});
    std::string svg = svgOf(d);
    ASSERT_EQ(paths(svg).size(), 1u) << svg;
    std::string dText = paths(svg)[0];
    // An arc that begins a chain writes its own move to its start, with four decimals, and then a
    // line follows.
    EXPECT_EQ(commandLetters(dText), "MCCCL") << dText;
    EXPECT_EQ(dText.rfind("M10.0000,0.0000 C", 0), 0u) << dText;
}

TEST(SvgExport, TurnedRoundArcIsWrittenFromItsNewStart) {
    // The second arc meets the first with its end, so it is turned round; its pieces must
    // then start at its old end even though its start angle is not rebuilt.
    TDrawing d;
    d.line({-10, 0}, {0, 0});
    d.arc({10, 0}, 10, 0, -180); // from (20, 0) over the top to (0, 0)
    std::string svg = svgOf(d);
    ASSERT_EQ(paths(svg).size(), 1u) << svg;
    std::string dText = paths(svg)[0];
    // The line ends at (0,0), which is the arc's end, so the arc is turned. Its two quarter pieces
    // must then run from (0,0) back over (10, -10) to (20,0).
    EXPECT_EQ(commandLetters(dText), "MLCC") << dText;
    auto [a, b] = endsOf(dText);
    EXPECT_EQ(a, "-10.000,0.000");
    EXPECT_EQ(b, "20.0000,0.0000") << dText;
    EXPECT_NE(dText.find(" 10.0000,-10.0000 "), std::string::npos) << "passes over the top";
}

TEST(SvgExport, BezierInAChain) {
    TDrawing d;
    d.line({0, 0}, {10, 0});
    // The Bezier's control points appear unchanged in the chain's C command.
    d.bezier({10, 0}, {12, -5}, {18, 5}, {20, 0});
    std::string svg = svgOf(d);
    ASSERT_EQ(paths(svg).size(), 1u);
    EXPECT_EQ(paths(svg)[0],
              "M0.000,0.000 L10.000,0.000 C12.000,-5.000 18.000,5.000 20.000,0.000 ");
}

TEST(SvgExport, GroupsAreWrittenFirstAndChainsStayInTheirGroup) {
    TDrawing d;
    TSV_Path& loose = d.line({0, 0}, {10, 0});
    TSV_Path& grouped = d.line({10, 0}, {10, 10});
    // The two lines touch, but only one of them is in group 7. Chains never cross from one list to
    // another, so two lone lines are written.
    grouped.FGroupID = 7;
    std::string svg = svgOf(d);
    EXPECT_EQ(countOf(svg, "<line "), 2) << svg;
    // The grouped line, whose y2 is 10, appears before the loose one.
    EXPECT_LT(svg.find("y2=\"10.000\""), svg.find("x2=\"10.000\" y2=\"0.000\""))
        << "the group's list comes before the shapes of no group";
    // Once both lines share the group, they join into one path.
    loose.FGroupID = 7;
    EXPECT_EQ(paths(svgOf(d)).size(), 1u);
}

// --- shapes written alone -----------------------------------------------------------------

TEST(SvgExport, ElementOfEachShapeWrittenAlone) {
    struct Case {
        const char* what;
        std::function<void(TDrawing&)> draw;
        TExportOptions opt;
        std::string element;
    };
    TExportOptions asIs;
    asIs.rbHole_AsDot = false;
    TExportOptions withAll;
    withAll.chkSVG_Out_Template = withAll.chkSVG_Out_Text = true;
    // These cases show several rules. The two ellipse sizes are halved into radii. A lone quarter
    // arc is a single cubic written with three decimals. Dots and holes use the dot box radius,
    // written with two decimals. A hole drawn as it is keeps its own outline text. Templates and
    // texts are written from their stored path text.
    const std::vector<Case> cases = {
        {"line",
         [](TDrawing& d) {
             d.line({1, 2}, {10, 5});
         },
         {},
         "<line x1=\"1.000\" y1=\"2.000\" x2=\"10.000\" y2=\"5.000\" stroke=\"#000077\" "
         "stroke-width=\"0.150\"/>"},
        {"bezier",
         [](TDrawing& d) {
             d.bezier({0, 0}, {1, 2}, {3, 4}, {5, 0});
         },
         {},
         "<path d=\"M0.000,0.000 C1.000,2.000 3.000,4.000 5.000,0.000\" fill=\"none\" "
         "stroke=\"#000077\" stroke-width=\"0.150\"/>"},
        {"quarter arc as one curve",
         [](TDrawing& d) {
             d.arc({0, 0}, 10, 0, 90);
         },
         {},
         "<path d=\"M10.000,0.000 C10.000,5.523 5.523,10.000 0.000,10.000\" fill=\"none\" "
         "stroke=\"#000077\" stroke-width=\"0.150\"/>"},
        {"circle",
         [](TDrawing& d) {
             d.ellipse({5, 6}, 4, 4);
         },
         {},
         "<circle cx=\"5.000\" cy=\"6.000\" r=\"2.000\" fill=\"none\" stroke=\"#000077\" "
         "stroke-width=\"0.150\"/>"},
        {"ellipse",
         [](TDrawing& d) {
             d.ellipse({5, 6}, 8, 4);
         },
         {},
         "<ellipse cx=\"5.000\" cy=\"6.000\" rx=\"4.000\" ry=\"2.000\" fill=\"none\" "
         "stroke=\"#000077\" stroke-width=\"0.150\"/>"},
        {"dot",
         [](TDrawing& d) {
             d.dot({5, 6}, 2);
         },
         {},
         "<circle cx=\"5.000\" cy=\"6.000\" r=\"0.50\" fill=\"none\" stroke=\"#000077\" "
         "stroke-width=\"0.150\"/>"},
        {"hole as a dot",
         [](TDrawing& d) {
             d.hole({5, 6}, "F");
         },
         {},
         "<circle cx=\"5.000\" cy=\"6.000\" r=\"0.50\" fill=\"none\" stroke=\"white\" "
         "stroke-width=\"0.100\"/>"},
        {"flat hole as is",
         [](TDrawing& d) {
             d.hole({5, 6}, "L");
         },
         asIs,
         "<path d=\"M4.5,5 L5.5,5 L5.5,7 L4.5,7 L4.5,5 \" fill=\"none\" stroke=\"white\" "
         "stroke-width=\"0.100\"/>"},
        {"template", [](TDrawing& d) { d.outline(TSV_Path::kOther, "M0,0 L4,0 L4,3 Z"); }, withAll,
         "<path d=\"M0,0 L4,0 L4,3 Z \" fill=\"none\" stroke=\"#000077\" "
         "stroke-width=\"0.150\"/>"},
        {"text", [](TDrawing& d) { d.outline(TSV_Path::kText, "M0,0 C1,1 2,1 3,0 "); }, withAll,
         "<path d=\"M0,0 C1,1 2,1 3,0 \" fill=\"none\" stroke=\"#000077\" "
         "stroke-width=\"0.150\"/>"},
    };
    for (const Case& c : cases) {
        TDrawing d;
        c.draw(d);
        std::string svg = svgOf(d, c.opt);
        // Each element sits on its own line, indented by four spaces inside the group.
        EXPECT_NE(svg.find("    " + c.element + "\n"), std::string::npos) << c.what << "\n" << svg;
    }
}

TEST(SvgExport, HolesAsDotsTakeTheDiameterBox) {
    TDrawing d;
    d.hole({5, 6}, "D");
    EXPECT_EQ(svgAttributes(svgOf(d), "circle", "r"), std::vector<std::string>{"0.50"});
    TExportOptions o;
    o.setDotDiameter(0.7f);
    // A diameter of 0.7 in the box gives a radius of 0.35. With the default of 1, the radius is
    // 0.50.
    EXPECT_EQ(svgAttributes(svgOf(d, o), "circle", "r"), std::vector<std::string>{"0.35"});
}

TEST(SvgExport, ALoneArcStaysOnItsCircle) {
    // Up to a quarter turn one cubic; up to a half turn quarter-turn pieces. Measured by
    // sampling every cubic of the path against the true circle of radius 100.
    struct Case {
        double sweep;
        const char* letters;
    } cases[] = {{90, "MC"}, {135, "MCC"}, {180, "MCC"}, {-180, "MCC"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sweep);
        TDrawing d;
        d.arc({0, 0}, 100, 30, c.sweep);
        std::vector<std::string> ds = paths(svgOf(d));
        ASSERT_EQ(ds.size(), 1u);
        EXPECT_EQ(commandLetters(ds[0]), c.letters) << ds[0];
        std::vector<double> v;
        std::string text = ds[0];
        for (char& ch : text)
            if (std::isalpha(static_cast<unsigned char>(ch)) || ch == ',')
                ch = ' ';
        std::istringstream in(text);
        for (double x; in >> x;)
            v.push_back(x);
        // The first two numbers are the M point, and each C adds six more. Each cubic starts at
        // the two numbers just before its own six.
        ASSERT_EQ((v.size() - 2) % 6, 0u);
        double worst = 0;
        for (size_t i = 2; i + 5 < v.size(); i += 6) {
            const double p[4][2] = {
                {v[i - 2], v[i - 1]}, {v[i], v[i + 1]}, {v[i + 2], v[i + 3]}, {v[i + 4], v[i + 5]}};
            for (int k = 0; k <= 50; ++k) {
                const double t = k / 50.0, u = 1 - t;
                // These are the cubic Bernstein weights. At t = 0.5 they are 1/8, 3/8, 3/8 and
                // 1/8.
                const double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
                double x = 0, y = 0;
                for (int j = 0; j < 4; ++j) {
                    x += w[j] * p[j][0];
                    y += w[j] * p[j][1];
                }
                // The error is the distance from the centre minus the radius of 100. The worst of
                // 51 samples per piece is kept.
                worst = std::max(worst, std::abs(std::hypot(x, y) - 100));
            }
        }
        EXPECT_LT(worst, 0.03);
    }
}

TEST(SvgExport, ArcOfMoreThanHalfATurnAloneIsItsOutline) {
    TDrawing d;
    TSV_Path& a = d.arc({0, 0}, 10, 0, 270);
    std::vector<std::string> ds = paths(svgOf(d));
    ASSERT_EQ(ds.size(), 1u);
    // Alone, an arc of more than half a turn is written as its stored outline text, not as rebuilt
    // quarter pieces.
    EXPECT_EQ(ds[0], a.FData.toText());
}

TEST(SvgExport, HolesTakeTheEditorsHoleColourAndKeepTheirOwn) {
    TDrawing d;
    TSV_Path& h = d.hole({5, 6}, "F");
    h.FColor = 0xFF123456;
    // Without a colour from the editor: the stitching-hole line type's colour in use.
    EXPECT_EQ(svgAttributes(svgOf(d), "circle", "stroke"), std::vector<std::string>{"white"});
    TExportView view;
    // 0xFFD2691E has a colour name, so it is written as "chocolate". The hole's own FColor is used
    // in neither case and stays unchanged.
    view.StitchingHoleColor = 0xFFD2691E;
    EXPECT_EQ(svgAttributes(svgOf(d, {}, {}, view), "circle", "stroke"),
              std::vector<std::string>{"chocolate"});
    EXPECT_EQ(h.FColor, 0xFF123456u);
}

TEST(SvgExport, ColourTexts) {
    struct Case {
        TAlphaColor color;
        const char* text;
        const char* opacity;
    };
    // An opacity is written only when alpha is below FF, as alpha / 255 with three decimals: 0x80
    // gives 0.502 and 0x40 gives 0.251. The colour part ignores alpha, so 0x00000000 gives
    // "black".
    const Case cases[] = {
        {0xFFFF0000, "red", ""},
        {0xFF00FFFF, "aqua", ""}, // the first of the names sharing the value
        {0xFFFFFFFF, "white", ""},
        {0xFF000077, "#000077", ""},
        {0xFF1A2B3C, "#1A2B3C", ""},
        {0x80FF0000, "red", "0.502"},
        {0x401A2B3C, "#1A2B3C", "0.251"},
        {0x00000000, "black", "0.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(svgColorText(c.color), c.text) << std::hex << c.color;
        EXPECT_EQ(svgOpacityText(c.color), c.opacity) << std::hex << c.color;
    }
    TDrawing d;
    d.line({0, 0}, {1, 1}).FColor = 0x80FF0000;
    // For a shape, the opacity is placed between stroke and stroke-width.
    EXPECT_NE(svgOf(d).find("stroke=\"red\" stroke-opacity=\"0.502\" stroke-width=\"0.150\""),
              std::string::npos);
}

TEST(SvgExport, DashAttributeOnlyWhenAsked) {
    struct Case {
        TDashStyle dash;
        const char* array;
    };
    // Solid and Custom write no dash array, even when dashes are asked for.
    const Case cases[] = {
        {TDashStyle::Solid, ""},
        {TDashStyle::Dash, "3 1"},
        {TDashStyle::Dot, "1"},
        {TDashStyle::DashDot, "3 1 1 1"},
        {TDashStyle::DashDotDot, "3 1 1 1 1 1"},
        {TDashStyle::Custom, ""},
    };
    for (const Case& c : cases) {
        TDrawing d;
        d.line({0, 0}, {10, 0}).FDash = c.dash;
        std::vector<std::string> with =
            svgAttributes(svgOf(d, dashOptions()), "line", "stroke-dasharray");
        std::vector<std::string> want;
        if (*c.array)
            want.push_back(c.array);
        EXPECT_EQ(with, want) << int(c.dash);
        EXPECT_TRUE(svgAttributes(svgOf(d), "line", "stroke-dasharray").empty()) << int(c.dash);
        // Exporting with the default options leaves the shape's FExportStrokeDashToSVG flag off.
        EXPECT_FALSE(d.Doc[0].FExportStrokeDashToSVG);
    }
}

TEST(SvgExport, DottedChainCarriesTheDashOfItsLastShape) {
    TDrawing d;
    d.line({0, 0}, {10, 0}, 4); // entry 5 is dotted
    d.line({10, 0}, {10, 10}, 4);
    std::string svg = svgOf(d, dashOptions());
    // In a chained path, stroke-dasharray comes before stroke, which is not the order used for
    // lone elements.
    EXPECT_NE(svg.find("fill=\"none\" stroke-dasharray=\"1\" stroke=\"#EE82EE\""),
              std::string::npos)
        << svg;
}

// --- choice of shapes ---------------------------------------------------------------------

TEST(SvgExport, ChoiceOfShapes) {
    struct Case {
        const char* what;
        std::function<void(TDrawing&, TSV_Path&, TExportOptions&, TExportView&)> set;
        bool written;
    };
    const std::vector<Case> cases = {
        {"plain", [](TDrawing&, TSV_Path&, TExportOptions&, TExportView&) {}, true},
        {"hidden layer",
         [](TDrawing& d, TSV_Path& s, TExportOptions&, TExportView&) {
             // The layer is added and then hidden, and the shape is moved onto it.
             int l = d.Doc.addLayer(-1);
             d.Doc.SetlayerVisible(l, false);
             s.FLayerID = l;
         },
         false},
        {"layer the list does not know",
         [](TDrawing&, TSV_Path& s, TExportOptions&, TExportView&) { s.FLayerID = 99; }, true},
        {"hidden line type",
         [](TDrawing& d, TSV_Path&, TExportOptions&, TExportView&) {
             d.Pallets[11].FIsVisible = false;
         },
         false},
        {"hidden line type, choice off",
         [](TDrawing& d, TSV_Path&, TExportOptions& o, TExportView&) {
             d.Pallets[11].FIsVisible = false;
             o.chkSVGOPT_DoNotExportHiddenLineType = false;
         },
         true},
        {"unselected, only the selection",
         [](TDrawing&, TSV_Path&, TExportOptions& o, TExportView&) {
             o.chkSVGOPT_ExportOnlySelected = true;
         },
         false},
        {"selected, only the selection",
         [](TDrawing&, TSV_Path& s, TExportOptions& o, TExportView&) {
             o.chkSVGOPT_ExportOnlySelected = true;
             s.FSelected = true;
         },
         true},
        {"dimension line, texts included",
         [](TDrawing&, TSV_Path& s, TExportOptions& o, TExportView&) {
             // Dimension lines are treated as text. They are written only when texts are included
             // and the view shows dimension shapes.
             s.FIsDimensionLine = true;
             o.chkSVG_Out_Text = true;
         },
         true},
        {"dimension line, texts left out",
         [](TDrawing&, TSV_Path& s, TExportOptions&, TExportView&) { s.FIsDimensionLine = true; },
         false},
        {"dimension line hidden",
         [](TDrawing&, TSV_Path& s, TExportOptions& o, TExportView& v) {
             s.FIsDimensionLine = true;
             o.chkSVG_Out_Text = true;
             v.ShowDimensionShapes = false;
         },
         false},
    };
    for (const Case& c : cases) {
        TDrawing d;
        // This line type 10 shape is selected, so it survives the selection-only cases and always
        // fixes the corner of the page at 0..5.
        d.line({0, 0}, {5, 5}, 10).FSelected = true; // always written
        TSV_Path& s = d.line({100, 100}, {110, 110});
        TExportOptions o;
        TExportView v;
        c.set(d, s, o, v);
        TExportResult r = d.render(o, TExportFormat::Svg, {}, v);
        // ShapeCount is 1 when the second line is left out and 2 when it is written.
        EXPECT_EQ(r.ShapeCount, c.written ? 2 : 1) << c.what;
        // Shapes left out are left out of the page too.
        std::string box = c.written ? "viewBox=\"0.000 0.000 110.000 110.000\""
                                    : "viewBox=\"0.000 0.000 5.000 5.000\"";
        EXPECT_NE(r.Text.find(box), std::string::npos) << c.what << "\n" << r.Text;
    }
}

TEST(SvgExport, TemplatesAndTextsOnlyWhenIncluded) {
    TDrawing d;
    d.line({0, 0}, {5, 5});
    d.outline(TSV_Path::kOther, "M50,50 L60,60 ");
    d.outline(TSV_Path::kText, "M70,70 L80,80 ");
    // An empty text is skipped, so the count reaches 3 and not 4. No empty d attribute appears
    // anywhere.
    d.outline(TSV_Path::kText, ""); // an empty text has nothing to write
    struct Case {
        bool templates, texts;
        int count;
        const char* box;
    };
    for (Case c : {Case{false, false, 1, "0.000 0.000 5.000 5.000"},
                   Case{true, false, 2, "0.000 0.000 60.000 60.000"},
                   Case{true, true, 3, "0.000 0.000 80.000 80.000"}}) {
        TExportOptions o;
        o.chkSVG_Out_Template = c.templates;
        o.chkSVG_Out_Text = c.texts;
        TExportResult r = d.render(o, TExportFormat::Svg);
        EXPECT_EQ(r.ShapeCount, c.count);
        EXPECT_NE(r.Text.find(c.box), std::string::npos) << r.Text;
        EXPECT_EQ(r.Text.find("d=\"\""), std::string::npos);
    }
}

// --- saving ---------------------------------------------------------------------------------

TEST(SvgExport, SavedFileHoldsTheDocument) {
    TTempDir dir;
    ASSERT_TRUE(dir.ok());
    TDrawing d;
    d.line({0, 0}, {10, 0});
    d.dot({3, 3}, 1);
    std::string path = dir.file("drawing.svg");
    // The return value is the number of shapes written. The file bytes must equal the render of an
    // identical drawing.
    EXPECT_EQ(exportDrawing(d.Doc, d.Pallets, {}, TExportFormat::Svg, path, {}), 2);
    TDrawing again;
    again.line({0, 0}, {10, 0});
    again.dot({3, 3}, 1);
    EXPECT_EQ(sv::readFileBytes(path), again.render({}, TExportFormat::Svg).Text);
}

TEST(SvgExport, NothingToExportWritesNoFile) {
    TTempDir dir;
    ASSERT_TRUE(dir.ok());
    struct Case {
        const char* what;
        std::function<void(TDrawing&)> draw;
    };
    // Templates are off by default, so a drawing with only a template counts as empty.
    const std::vector<Case> cases = {
        {"empty drawing", [](TDrawing&) {}},
        {"only a template", [](TDrawing& d) { d.outline(TSV_Path::kOther, "M0,0 L1,1 "); }},
        {"only a hidden layer",
         [](TDrawing& d) {
             d.line({0, 0}, {1, 1});
             d.Doc.SetlayerVisible(d.layer(), false);
         }},
    };
    for (const Case& c : cases) {
        for (TExportFormat f : {TExportFormat::Svg, TExportFormat::DxfR12, TExportFormat::DxfR14}) {
            TDrawing d;
            c.draw(d);
            std::string path = dir.file("nothing." + exportExtension(f));
            try {
                exportDrawing(d.Doc, d.Pallets, {}, f, path, {});
                ADD_FAILURE() << c.what << ": no error";
            } catch (const TExportError& e) {
                // Every format reports the same error key and English message, and no file is
                // created.
                EXPECT_EQ(e.key(), TExportError::kNothingToExport) << c.what;
                EXPECT_STREQ(e.what(), "There is nothing to export.");
            }
            EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
        }
    }
}

TEST(SvgExport, WriteFailureIsAnExportError) {
    TTempDir dir;
    ASSERT_TRUE(dir.ok());
    TDrawing d;
    d.line({0, 0}, {10, 0});
    std::string path = dir.file("no such folder/drawing.svg");
    try {
        exportDrawing(d.Doc, d.Pallets, {}, TExportFormat::Svg, path, {});
        ADD_FAILURE() << "no error";
    } catch (const TExportError& e) {
        // A failure to write carries no message key, but it still has a non-empty message.
        EXPECT_EQ(e.key(), "");
        EXPECT_NE(std::string(e.what()), "");
    }
}

TEST(SvgExport, CoordinateThatIsNotANumberStopsTheExportUntouched) {
    TDrawing d;
    d.line({0, 0}, {10, 0});
    TSV_Path& bad = d.line({0, 0}, {0, 10});
    // The NaN is placed in the line's end point, while its start is left at (0,0).
    bad.FData[1].Point.Y = std::numeric_limits<float>::quiet_NaN();
    int calls = 0;
    // Without the NaN check, this line's start would meet the first line's start and the line
    // would be turned, as in LineMeetingWithItsStartIsTurnedRoundInTheDrawing. The error must come
    // before any shape is turned.
    EXPECT_THROW(d.render({}, TExportFormat::Svg, [&](TSV_Path&) { ++calls; }), TExportError);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(bad.FStartPt, TPointF(0, 0));
}

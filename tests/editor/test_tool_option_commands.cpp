/*
 * Checks that the line length and ellipse size held in the tool options are applied to the
 * selected shapes, each change as one undo step. Only shapes the option fits are reshaped, and the
 * call returns false and adds no step when nothing changes. Each test builds shapes through the
 * fixture, selects them, sets fields on o, then compares undo counts before and after.
 */
#include "EditorFixture.h"

#include "editor/CanvasInput.h"

namespace {

constexpr double kTol = 1e-4;

class ToolOptionEnterTest : public EditorTest {
protected:
    TCanvasInput& in = ed.input();
    // Declared after in so that in is set up first; o reads its options from it.
    TToolOptions& o = in.toolOptions();

    // Clears any earlier selection, so only the listed shapes are acted on.
    void select(std::initializer_list<TSV_Path*> shapes) {
        ed.deselectAll();
        for (TSV_Path* s : shapes)
            s->FSelected = true;
    }
    TSV_Path& ellipse(TPointF c, float w, float h) {
        auto s = ed.newShape();
        s->drawEllipsePath(c, w, h);
        return ed.addShape(s, ed.FActiveLayer);
    }
    size_t steps() const { return ed.FHistory.undoCount(); }
};

TEST_F(ToolOptionEnterTest, SelectedLinesTakeTheLengthFromTheirStartInTheirDirection) {
    // At length 25 the start stays at (10,10) and the end becomes (10+0.6·25, 10+0.8·25) =
    // (25,30).
    TSV_Path& a = line({10, 10}, {13, 14}); // length 5, direction (0.6, 0.8)
    TSV_Path& b = line({0, 0}, {-2, 0});
    TSV_Path& untouched = line({50, 50}, {60, 50});
    select({&a, &b});
    ed.takeUndoSnapshot(); // the drawing as the user made it
    o.LineLength = 25;
    const size_t before = steps();

    ASSERT_TRUE(in.applyLineLengthToSelection());

    EXPECT_EQ(steps(), before + 1);
    EXPECT_NEAR(a.FStartPt.X, 10, kTol);
    EXPECT_NEAR(a.FStartPt.Y, 10, kTol);
    EXPECT_NEAR(a.FEndPt.X, 25, kTol);
    EXPECT_NEAR(a.FEndPt.Y, 30, kTol);
    EXPECT_NEAR(b.FEndPt.X, -25, kTol);
    EXPECT_NEAR(b.FEndPt.Y, 0, kTol);
    EXPECT_NEAR(untouched.FEndPt.X, 60, kTol);

    const int id = a.FID; // undo replaces the records
    ed.undo();
    EXPECT_NEAR(ed.PathList.findById(id)->FEndPt.X, 13, kTol);
}

TEST_F(ToolOptionEnterTest, LineLengthLeavesOtherShapesAndLinesOfThatLengthAlone) {
    TSV_Path& l = line({0, 0}, {10, 0});
    TSV_Path& c = circle({30, 30}, 8);
    select({&l, &c});
    o.LineLength = 10;
    const size_t before = steps();

    // The line already measures 10 and the circle is no line, so nothing changes: false, no new
    // step, and the circle keeps width 8.
    EXPECT_FALSE(in.applyLineLengthToSelection());

    EXPECT_EQ(steps(), before);
    EXPECT_FLOAT_EQ(c.FWidth, 8);
}

TEST_F(ToolOptionEnterTest, TheCheckedBoxesDecideTheSizeOfTheSelectedEllipses) {
    struct Case {
        const char* name;
        bool widthOn, heightOn;
        bool changes;
        float width, height;
    };
    // A single checked box sets both sizes: width only gives 12×12, height only 20×20. With
    // neither checked the ellipse stays 6×4.
    const Case cases[] = {
        {"width only", true, false, true, 12, 12},
        {"height only", false, true, true, 20, 20},
        {"both", true, true, true, 12, 20},
        {"neither", false, false, false, 6, 4},
    };
    float y = 0;
    for (const Case& k : cases) {
        y += 100; // each case on shapes of its own
        TSV_Path& e = ellipse({40, y}, 6, 4);
        TSV_Path& l = line({0, y}, {5, y});
        select({&e, &l});
        o.EllipseXlenOn = k.widthOn;
        o.EllipseYlenOn = k.heightOn;
        o.EllipseXlen = 12;
        o.EllipseYlen = 20;
        const size_t before = steps();

        EXPECT_EQ(in.applyEllipseSizeToSelection(), k.changes) << k.name;

        EXPECT_EQ(steps(), before + (k.changes ? 1 : 0)) << k.name;
        EXPECT_NEAR(e.FWidth, k.width, kTol) << k.name;
        EXPECT_NEAR(e.FHeight, k.height, kTol) << k.name;
        EXPECT_NEAR(e.FCenter.X, 40, kTol) << k.name;
        EXPECT_NEAR(e.FCenter.Y, y, kTol) << k.name;
        EXPECT_NEAR(l.FEndPt.X, 5, kTol) << k.name;
    }
}

} // namespace

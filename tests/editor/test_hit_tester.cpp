// The hit test and the snapping ask the document's spatial index for what lies near the
// pointer. Over a drawing with every kind of shape, and through the changes the index
// must follow (a drag under way, a hidden layer, undo, redo, a deletion), they must
// answer exactly what a look at every shape answers, at thousands of pointer positions.
#include "EditorFixture.h"

#include "editor/CanvasInput.h"
#include "editor/HitTester.h"
#include "editor/Snapper.h"
#include "stitching/HoleShapes.h"

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

TPointF px(TPointF mm) {
    return {mm.X * 10, mm.Y * 10}; // the default view: 10 px per mm
}

class HitTesterTest : public EditorTest {
protected:
    TCanvasInput& in = ed.input();
    int otherLayer = -1;
    int hiddenLayer = -1;
    TSV_Path* dragged = nullptr;

    TSV_Path& add(std::shared_ptr<TSV_Path> s, int layer = -1) {
        return ed.addShape(std::move(s), layer < 0 ? ed.FActiveLayer : layer);
    }
    TSV_Path& lineOn(TPointF a, TPointF b, int layer = -1) {
        auto s = ed.newShape();
        s->drawLinePath(a, b);
        return add(s, layer);
    }
    TSV_Path& outline(const char* pathText, const char* type) {
        auto s = ed.newShape();
        s->FData = TPathData::fromText(pathText);
        s->FShapeType = type;
        s->getBoundary(true);
        return add(s);
    }

    void SetUp() override {
        otherLayer = ed.PathList.addLayer(-1);
        hiddenLayer = ed.PathList.addLayer(-1);
        // Small squares: many shapes in few cells, a meeting point at every corner.
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 6; ++col) {
                float x = float(col) * 6, y = float(row) * 6;
                TPointF c[4] = {{x, y}, {x + 4, y}, {x + 4, y + 4}, {x, y + 4}};
                for (int k = 0; k < 4; ++k)
                    lineOn(c[k], c[(k + 1) % 4]);
            }
        // Long lines crossing the squares: crossings in the middle of shapes.
        lineOn({-2, -1}, {37, 38});
        lineOn({-2, 38}, {37, -1}, otherLayer);
        // A line far longer than the drawing: the index keeps it in its short list.
        lineOn({-100000, 20.5f}, {100000, 21.5f});
        circle({20, 70}, 8);
        auto arc = ed.newShape();
        arc->drawArcPath({40, 70}, {5, 5}, {45, 70}, {35, 70}, 180);
        add(arc);
        // A curve whose handles lie far outside its outline: they are snapped to.
        auto curve = ed.newShape();
        curve->drawBezierPath({60, 70}, {58, 95}, {75, 95}, {72, 70});
        add(curve);
        auto dot = ed.newShape();
        dot->drawDotPath({-10, 10}, 0.4f);
        add(dot);
        auto hole = ed.newShape();
        setAsRoundHole(*hole, {-10, 20}, 0.5f, 0, 1);
        hole->FStartPt = {-10, 20};
        add(hole);
        TSV_Path& text =
            outline("M -20,30 L -16,30 L -16,33 Z M -15,30 L -12,33 ", TSV_Path::kText);
        text.FTextRadius = 3;
        outline("M -20,40 L -14,40 L -14,46 L -20,46 Z", TSV_Path::kOther);
        TSV_Path& dimension = lineOn({-20, 50}, {-10, 50});
        dimension.FIsDimensionLine = true;
        lineOn({-20, 55}, {-10, 58}, hiddenLayer);
        TSV_Path& hiddenType = lineOn({-20, 60}, {-10, 60});
        hiddenType.FPalletIndex = 5;
        ed.FPallet.lineTypeOf(hiddenType)->FIsVisible = false;
        dragged = &lineOn({80, 10}, {85, 12});
        lineOn({85, 12}, {90, 10}); // a joint with the dragged line
        ed.PathList.SetlayerVisible(hiddenLayer, false);
        ed.takeUndoSnapshot(); // the drawing as made is the first step back
    }

    // Pointer positions: a grid over the drawing and, for near misses and ties, a point
    // beside every control point and meeting point.
    std::vector<TPointF> probes() {
        std::vector<TPointF> out;
        for (float y = -25; y <= 100; y += 4.3f)
            for (float x = -25; x <= 100; x += 4.3f)
                out.push_back({x, y});
        for (const auto& s : ed.PathList.shapes()) {
            std::vector<TPointF> points = s->getControlPoints(true, false, false);
            if (s->isType(TSV_Path::kBezier))
                points.insert(points.end(), {s->FBezierCp1, s->FBezierCp2});
            for (TPointF q : points)
                out.push_back(q + TPointF(0.31f, -0.17f));
        }
        for (const TIntersection& x : ed.FCrossings.intersections().items())
            out.push_back(x.FPoint + TPointF(-0.2f, 0.33f));
        return out;
    }

    // Everything the hit test and the snapping answer at every probe, as text.
    std::vector<std::string> answers(bool scanAll) {
        in.hitTester().FScanAll = scanAll;
        in.snapper().FScanAll = scanAll;
        std::vector<std::string> out;
        for (TPointF p : probes()) {
            std::ostringstream line;
            line << p.X << "," << p.Y << ":";
            for (int flags = 0; flags < 16; flags += 5) // wide, anyLayer, allowInside, nearest
                for (TSV_Path* s : in.hitTest(p, flags & 1, flags & 2, flags & 4, flags & 8))
                    line << " h" << flags << "=" << s->FID;
            for (int flags = 0; flags < 4; ++flags)
                if (std::optional<TPointF> q = in.snapSearch(p, flags & 1, flags & 2, 5))
                    line << " s" << flags << "=" << q->X << "," << q->Y;
            out.push_back(line.str());
        }
        in.hitTester().FScanAll = false;
        in.snapper().FScanAll = false;
        return out;
    }

    void expectIndexAgrees(const std::string& stage) {
        std::vector<std::string> indexed = answers(false);
        std::vector<std::string> all = answers(true);
        ASSERT_EQ(indexed.size(), all.size()) << stage;
        size_t hits = 0, snaps = 0, differ = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            hits += all[i].find(" h") != std::string::npos;
            snaps += all[i].find(" s") != std::string::npos;
            if (indexed[i] != all[i] && ++differ <= 3)
                ADD_FAILURE() << stage << "\n indexed: " << indexed[i] << "\n all:     " << all[i];
        }
        EXPECT_EQ(differ, 0u) << stage;
        // The probes must have found plenty, or agreeing would prove nothing.
        EXPECT_GT(hits, 300u) << stage;
        EXPECT_GT(snaps, 300u) << stage;
    }

    std::vector<int> hitIds(TPointF p) {
        std::vector<int> out;
        for (TSV_Path* s : in.hitTest(p, false, true, false, false))
            out.push_back(s->FID);
        return out;
    }
    TMouseEvent event(TPointF mm) {
        TMouseEvent e;
        e.Pos = px(mm);
        return e;
    }
};

TEST_F(HitTesterTest, TheIndexAnswersWhatALookAtEveryShapeAnswers) {
    const int id = dragged->FID;
    const TPointF grip{82.5f, 11}, away{82.5f, 31};
    const std::vector<std::pair<std::string, std::function<void()>>> stages = {
        {"as drawn", [] {}},
        {"a line dragged, the button still down",
         [&] {
             ed.deselectAll();
             dragged->FSelected = true;
             in.mouseMove(event(grip));
             in.mouseDown(event(grip));
             for (int i = 1; i <= 4; ++i)
                 in.mouseMove(event(grip + (away - grip) * (float(i) / 4)));
             ASSERT_TRUE(in.gesture().isMoving());
             // The line is where the mouse took it, not where the index first filed it.
             EXPECT_EQ(hitIds({82.5f, 31}), std::vector<int>{id});
             EXPECT_TRUE(hitIds({82.5f, 11}).empty());
         }},
        {"the drag released",
         [&] {
             in.mouseUp(event(away));
             EXPECT_EQ(hitIds({82.5f, 31}), std::vector<int>{id});
         }},
        {"a layer shown and the other hidden",
         [&] {
             ed.PathList.SetlayerVisible(hiddenLayer, true);
             ed.PathList.SetlayerVisible(otherLayer, false);
         }},
        {"after undo",
         [&] {
             ed.undo();
             EXPECT_EQ(hitIds({82.5f, 11}), std::vector<int>{id});
             EXPECT_TRUE(hitIds({82.5f, 31}).empty());
         }},
        {"after redo",
         [&] {
             ed.redo();
             EXPECT_EQ(hitIds({82.5f, 31}), std::vector<int>{id});
         }},
        {"a shape deleted",
         [&] {
             ed.deselectAll();
             ed.PathList.findById(id)->FSelected = true;
             ASSERT_TRUE(ed.actions().execute("actDeleteSelectedShapes"));
             EXPECT_TRUE(hitIds({82.5f, 31}).empty());
         }},
        {"the deletion undone",
         [&] {
             ed.undo();
             EXPECT_EQ(hitIds({82.5f, 31}), std::vector<int>{id});
         }},
    };
    for (const auto& [stage, act] : stages) {
        act();
        expectIndexAgrees(stage);
    }
}

} // namespace

#include "EditorFixture.h"

#include "editor/ClipboardCommands.h"
#include "editor/StitchCommands.h"
#include "files/ProjectFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <tuple>

// Long random sessions: thousands of editor actions drawn from a seeded generator, the
// document's invariants checked after every one, then everything undone and the result
// saved and loaded again. A failing run names its seed and step; SORVIK_RANDOM_SEED and
// SORVIK_RANDOM_STEPS run one seed longer.
namespace {

struct TMeeting {
    int32_t A, B;
    double X, Y;
    bool Crossing;
    bool operator<(const TMeeting& o) const {
        return std::tie(A, B, X, Y, Crossing) < std::tie(o.A, o.B, o.X, o.Y, o.Crossing);
    }
};

std::vector<TMeeting> meetings(const TDocumentCrossings& c) {
    std::vector<TMeeting> out;
    const TIntersections& list = c.intersections();
    for (size_t i = 0; i < list.count(); ++i) {
        const TIntersection& m = list[i];
        const int32_t a = m.FPath1 ? m.FPath1->FID : -1, b = m.FPath2 ? m.FPath2->FID : -1;
        out.push_back({std::min(a, b), std::max(a, b), m.FPoint.X, m.FPoint.Y, m.FIsCrossing});
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool finite(TPointF p) {
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

class RandomSession : public EditorTest {
protected:
    std::mt19937 FRandom;
    std::string FWhere;

    double real(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(FRandom);
    }
    size_t below(size_t n) {
        return n ? std::uniform_int_distribution<size_t>(0, n - 1)(FRandom) : 0;
    }
    TPointF point() { return {float(std::round(real(0, 120))), float(std::round(real(0, 80)))}; }
    TSV_Path* anyShape() {
        const auto& shapes = ed.PathList.shapes();
        return shapes.empty() ? nullptr : shapes[below(shapes.size())].get();
    }

    // The invariants every step must keep; the meeting points, costly to work out anew,
    // every fifth step.
    void check(bool meetingPoints) {
        std::set<int32_t> ids, holes;
        const std::vector<int32_t>& layers = ed.PathList.Layers();
        for (const auto& s : ed.PathList.shapes()) {
            ASSERT_TRUE(ids.insert(s->FID).second) << FWhere << ": id " << s->FID << " twice";
            if (s->isType(TSV_Path::kHole))
                holes.insert(s->FID);
            ASSERT_NE(std::find(layers.begin(), layers.end(), s->FLayerID), layers.end())
                << FWhere << ": shape " << s->FID << " on a layer that does not exist";
            ASSERT_GE(s->FGroupID, 0) << FWhere;
            for (const TPathPoint& p : s->FData)
                ASSERT_TRUE(finite(p.Point)) << FWhere << ": shape " << s->FID;
            ASSERT_TRUE(finite(s->FStartPt) && finite(s->FEndPt) && finite(s->FCenter)) << FWhere;
        }
        for (const auto& s : ed.PathList.shapes()) {
            if (!s->isType(TSV_Path::kHole))
                continue;
            for (int32_t link : {s->FPrevStitchID, s->FNextStitchID})
                ASSERT_TRUE(link == -1 || holes.count(link))
                    << FWhere << ": hole " << s->FID << " linked to " << link;
        }
        if (!meetingPoints)
            return;
        // After every action the drawing is a recorded state, and the automatic save,
        // which writes that state on its own thread, writes what a save would.
        auto copy = ed.projectSaveCopy();
        ASSERT_TRUE(copy) << FWhere << ": the drawing is not the last recorded state";
        ASSERT_EQ(projectFileText(*copy), projectFileText(ed.PathList, ed.backdropRecords()))
            << FWhere;
        // The meeting points kept step by step are those that working them out afresh for
        // the whole drawing finds, as opening the saved file does.
        constexpr double kSamePoint = 1e-4;
        const std::vector<TMeeting> kept = meetings(ed.FCrossings);
        ed.FCrossings.addAllInOrder();
        const std::vector<TMeeting> fresh = meetings(ed.FCrossings);
        if (kept.size() != fresh.size()) {
            std::string diff;
            auto describe = [&](int32_t id) {
                TSV_Path* p = ed.PathList.findById(id);
                return p ? p->FShapeType + "@" + std::to_string(p->FLayerID) +
                               (ed.PathList.GetIsIndependentLayer(p->FLayerID) ? "i" : "")
                         : std::string("gone");
            };
            for (const TMeeting& m : kept)
                if (!std::binary_search(fresh.begin(), fresh.end(), m))
                    diff += " kept only: " + std::to_string(m.A) + describe(m.A) + "-" +
                            std::to_string(m.B) + describe(m.B) + " (" + std::to_string(m.X) + "," +
                            std::to_string(m.Y) + ")";
            for (const TMeeting& m : fresh)
                if (!std::binary_search(kept.begin(), kept.end(), m))
                    diff += " found only: " + std::to_string(m.A) + "-" + std::to_string(m.B);
            FAIL() << FWhere << ": " << kept.size() << " meeting points kept, " << fresh.size()
                   << " found;" << diff;
        }
        for (size_t i = 0; i < kept.size(); ++i)
            ASSERT_TRUE(kept[i].A == fresh[i].A && kept[i].B == fresh[i].B &&
                        std::abs(kept[i].X - fresh[i].X) < kSamePoint &&
                        std::abs(kept[i].Y - fresh[i].Y) < kSamePoint &&
                        kept[i].Crossing == fresh[i].Crossing)
                << FWhere << ": meeting point " << i << " of shapes " << kept[i].A << ", "
                << kept[i].B << " kept at (" << kept[i].X << ", " << kept[i].Y << ") "
                << kept[i].Crossing << ", found " << fresh[i].A << ", " << fresh[i].B << " at ("
                << fresh[i].X << ", " << fresh[i].Y << ") " << fresh[i].Crossing;
    }

    // One random action of a user.
    void step() {
        static const char* const kCommands[] = {
            "actRotateCW5Deg",       "actRotateCCW1Deg",
            "actScaleUp5",           "actScaleDown1",
            "actFlipHorizontally",   "actFlipVertically",
            "actCreateGroup",        "actUngroup",
            "actCopyToClipboard",    "actPasteFromClipboard",
            "actCutToClipboard",     "actDeleteSelectedShapes",
            "actLayer_AddNewLayer",  "actLayer_MoveSelectedShapesToTheLayerBelow",
            "actConvertToPath",      "actSeparateTemplateIntoShapes",
            "actReversePath",        "actAlignLeft",
            "actAlignMiddleV",       "actOrder_BringToFront",
            "actDeleteDuplicates",   "actDeleteStitchingHolesOnSelectedPaths",
            "actConvertArcToBezier", "actLayer_MergeIntoBelow",
            "actDrawBoundary"};
        // Answers for whatever a command asks: keep going.
        prompts.Answers.assign(4, TPromptAnswer::No);
        prompts.Inputs.clear();
        const size_t kind = below(100);
        if (ed.PathList.count() > 120 && kind < 50) {
            ed.actSelectAllExecute();
            ed.actions().execute("actDeleteSelectedShapes");
            FWhere += " (cleared)";
        } else if (kind < 22) {
            const TPointF a = point(), b = point();
            static const TToolKind tools[] = {TToolKind::Line, TToolKind::Rect, TToolKind::Circle,
                                              TToolKind::Line};
            clickAll(tools[below(4)], {a, b});
            ed.input().selectTool(TToolKind::Select);
            FWhere += " draw";
        } else if (kind < 27) {
            clickAll(TToolKind::Arc, {point(), point(), point()});
            ed.input().selectTool(TToolKind::Select);
            FWhere += " arc";
        } else if (kind < 45) {
            if (TSV_Path* s = anyShape()) {
                if (below(3) == 0)
                    ed.deselectAll();
                ed.selectShape(*s, true);
            }
            FWhere += " select";
        } else if (kind < 50) {
            below(2) ? ed.actSelectAllExecute() : ed.deselectAll();
            FWhere += " select all/none";
        } else if (kind < 75) {
            const char* c = kCommands[below(std::size(kCommands))];
            ed.actions().execute(c);
            FWhere += std::string(" ") + c;
        } else if (kind < 82) {
            // Prick: around a circle, or along a line from one end to the other.
            TSV_Path* s = anyShape();
            if (s && s->isType(TSV_Path::kEllipse)) {
                ed.stitches().clickOutline(s->FCenter + TPointF(s->FWidth / 2, 0));
            } else if (s && s->isType(TSV_Path::kLine)) {
                ed.stitches().cancelSequence();
                ed.stitches().routeClick(s->FStartPt);
                ed.stitches().routeClick(s->FEndPt);
                ed.stitches().cancelSequence();
            }
            FWhere += " prick";
        } else if (kind < 92) {
            ed.undo();
            FWhere += " undo";
        } else {
            ed.redo();
            FWhere += " redo";
        }
    }

    void runSession(uint32_t seed, int steps) {
        FRandom.seed(seed);
        ed.FDataFolder = tempDir().string();
        const std::string first = projectFileText(ed.PathList, {});
        for (int i = 0; i < steps; ++i) {
            FWhere = "seed " + std::to_string(seed) + " step " + std::to_string(i) + ":";
            step();
            check(i % 5 == 4 || i == steps - 1);
            if (::testing::Test::HasFatalFailure())
                return;
        }
        // Undoing everything brings back the document the session began with.
        while (ed.canUndo())
            ed.undo();
        EXPECT_EQ(projectFileText(ed.PathList, {}), first) << "seed " << seed << ": undo all";
        // What is saved is what is loaded.
        while (ed.canRedo())
            ed.redo();
        const std::string saved = projectFileText(ed.PathList, {});
        const std::string path = (tempDir() / "session.svk").string();
        ed.FFilename = path;
        ASSERT_TRUE(ed.writeCurrentFile(true)) << "seed " << seed;
        ASSERT_TRUE(ed.loadProject(path)) << "seed " << seed;
        EXPECT_EQ(projectFileText(ed.PathList, {}), saved) << "seed " << seed << ": save and load";
    }
};

} // namespace

TEST_F(RandomSession, ThousandsOfActionsKeepTheDocumentSound) {
    if (const char* seed = std::getenv("SORVIK_RANDOM_SEED")) {
        const char* steps = std::getenv("SORVIK_RANDOM_STEPS");
        runSession(uint32_t(std::strtoul(seed, nullptr, 10)), steps ? std::atoi(steps) : 5000);
        return;
    }
    for (uint32_t seed : {1u, 2u, 3u}) {
        runSession(seed, 700);
        if (HasFatalFailure())
            return;
        ed.actNewProjectExecute();
        ed.startHistory();
    }
}

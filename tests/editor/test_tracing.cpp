#include "editor/Painting.h"
#include "editor/RecordingCanvas.h"
#include "editor/TracingCommands.h"
#include "files/ProjectFile.h"

#include "EditorFixture.h"

#include "PngHeader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

// Pictures by file name; a PDF answers with its pages at 300 DPI, the chosen ones only.
class TFakeReader : public TPictureReader {
public:
    std::map<std::string, std::pair<int, int>> Pictures;
    int PdfPageCount = 2;
    std::vector<int> Chosen = {1, 2};
    std::optional<TEncodedPicture> read(const std::string& path, std::string& error) override {
        auto it = Pictures.find(std::filesystem::path(path).filename().string());
        if (it == Pictures.end()) {
            error = "not a picture";
            return std::nullopt;
        }
        return TEncodedPicture::fromPng(
            pngHeader(uint32_t(it->second.first), uint32_t(it->second.second)));
    }
    std::optional<TPdfPages> pdfPages(const std::string&, std::string&) override {
        TPdfPages out;
        out.PageCount = PdfPageCount;
        for (int n : Chosen) // an A4 page at 300 DPI
            out.Pages.push_back({n, *TEncodedPicture::fromPng(pngHeader(2480, 3508)), 300});
        return out;
    }
};

class TracingTest : public EditorTest {
protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("sorvik_tracing_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    TFakeReader reader;
    TTracingCommands& t = ed.tracing();

    void SetUp() override {
        std::filesystem::create_directories(dir);
        t.FReader = &reader;
        reader.Pictures["photo.png"] = {3000, 1500};
        for (const char* f : {"photo.png", "plan.pdf", "broken.jpg"})
            std::ofstream(dir / f) << "x";
        ed.FViewState.FCanvasSize = {800, 600};
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string file(const char* name) const { return (dir / name).string(); }
    void dragMm(TPointF from, TPointF to) {
        ed.input().mouseMove({screenAt(from), TMouseButton::Left, {}});
        ed.input().mouseDown({screenAt(from), TMouseButton::Left, {}});
        ed.input().mouseMove({screenAt(to), TMouseButton::Left, {}});
        ed.input().mouseUp({screenAt(to), TMouseButton::Left, {}});
    }
};

TEST_F(TracingTest, APictureLiesAtTheViewsCornerAtTrueSize) {
    ed.FViewState.FOffset = {-100, -50}; // the view's corner is at (10, 5) mm
    const TBackdrop* b = t.addTracingImage(file("photo.png"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->FLeftTop, ed.FViewState.screenToReal({0, 0}));
    EXPECT_NEAR(b->FWidth, 254, 1e-3);
    EXPECT_NEAR(b->FHeight, 127, 1e-3);
    EXPECT_EQ(b->FRotationCenter, TPointF(0, 0)) << "a picture turns about its corner";
    EXPECT_EQ(t.displayName(0), "photo.png");
    EXPECT_EQ(t.chosenIndex(), 0);
    EXPECT_TRUE(ed.PathList.FIsChanged) << "the images belong to the project file";
}

TEST_F(TracingTest, PdfPagesLineUpAndAreNamedByPage) {
    struct Case {
        int PageCount;
        std::vector<int> Chosen;
        std::vector<std::string> Names;
    };
    const Case cases[] = {
        {2, {1, 2}, {"plan.1", "plan.2"}},
        {1, {1}, {"plan."}},
        {5, {4}, {"plan.4"}},
    };
    for (const Case& c : cases) {
        t.clear();
        reader.PdfPageCount = c.PageCount;
        reader.Chosen = c.Chosen;
        ASSERT_NE(t.addTracingImage(file("plan.pdf")), nullptr);
        ASSERT_EQ(t.images().size(), c.Names.size());
        float x = 0;
        for (size_t i = 0; i < c.Names.size(); ++i) {
            const TBackdrop& b = t.images()[i];
            EXPECT_EQ(t.displayName(i), c.Names[i]);
            EXPECT_FLOAT_EQ(b.FLeftTop.X, x) << c.Names[i];
            EXPECT_FLOAT_EQ(b.FLeftTop.Y, 0);
            EXPECT_NEAR(b.FWidth, 209.97, 0.01);
            EXPECT_EQ(b.FRotationCenter, TPointF(b.FWidth / 2, b.FHeight / 2));
            x += b.FWidth;
        }
    }
    EXPECT_TRUE(pdfPageCheckedByDefault(1));
    EXPECT_TRUE(pdfPageCheckedByDefault(2));
    EXPECT_FALSE(pdfPageCheckedByDefault(3));
    EXPECT_FALSE(pdfPageCheckedByDefault(5));
}

TEST_F(TracingTest, FilesThatGiveNoPictureAddNothing) {
    struct Case {
        std::string Path;
        std::string Key;
    };
    const Case cases[] = {{file("missing.png"), "FileNotFound"},
                          {file("broken.jpg"), "PictureNotRead"}};
    for (const Case& c : cases) {
        prompts.Shown.clear();
        EXPECT_EQ(t.addTracingImage(c.Path), nullptr) << c.Path;
        ASSERT_EQ(prompts.shownOf("error").size(), 1u) << c.Path;
        EXPECT_EQ(prompts.shownOf("error")[0].Key, c.Key);
        EXPECT_TRUE(t.images().empty());
    }
    // A picture from elsewhere is found beside the project by its name.
    ed.FFilename = file("project.svk");
    EXPECT_NE(t.addTracingImage("C:\\Users\\someone\\photo.png"), nullptr);
}

// A 90 degree turn keeps the turning point in place: the corner for a picture, the
// middle for a PDF page.
TEST_F(TracingTest, TurningKeepsTheRotationCentre) {
    reader.PdfPageCount = 1;
    reader.Chosen = {1};
    for (const char* f : {"photo.png", "plan.pdf"}) {
        t.clear();
        ASSERT_NE(t.addTracingImage(file(f)), nullptr);
        TBackdrop& b = *t.chosenImage();
        const TPointF pivot = b.FLeftTop + b.FRotationCenter;
        ASSERT_TRUE(t.applyTracingBoxes(std::to_string(b.FLeftTop.X), std::to_string(b.FLeftTop.Y),
                                        "90", "300", true));
        const std::vector<TPointF> c = b.corners();
        const TPointF middle = (c[0] + c[2]) / 2;
        const TPointF expected = std::string(f) == "photo.png" ? c[0] : middle;
        EXPECT_NEAR(expected.X, pivot.X, 1e-2) << f;
        EXPECT_NEAR(expected.Y, pivot.Y, 1e-2) << f;
        EXPECT_FALSE(t.applyTracingBoxes("1", "2", "abc", "300", true)) << "not a number";
        EXPECT_FLOAT_EQ(b.FAngle, 90);
    }
}

TEST_F(TracingTest, TheToolDragsPicturesAndUndoesOnlyThem) {
    line({0, 0}, {50, 50});
    ed.takeUndoSnapshot();
    const size_t shapes = ed.PathList.count();
    ed.FViewState.FOffset = {0, 0};
    ASSERT_NE(t.addTracingImage(file("photo.png")), nullptr);
    ed.input().selectTool(TToolKind::Backdrop);
    const TBackdrop& b = t.images()[0];

    dragMm({20, 20}, {20, 20});
    EXPECT_EQ(b.undoCount(), 1u) << "a drag that ends where it began adds no state";
    ed.actions().execute("actUndo");
    EXPECT_EQ(b.FLeftTop, TPointF(0, 0)) << "with one state undo does nothing";
    EXPECT_EQ(ed.PathList.count(), shapes);

    dragMm({20, 20}, {50, 30});
    EXPECT_EQ(b.FLeftTop, TPointF(30, 10));
    EXPECT_EQ(b.undoCount(), 2u);
    ed.actions().execute("actUndo");
    EXPECT_EQ(b.FLeftTop, TPointF(0, 0));
    EXPECT_EQ(ed.PathList.count(), shapes) << "the drawing is left alone";
    ed.actions().execute("actRedo");
    EXPECT_EQ(b.FLeftTop, TPointF(30, 10));

    // Any other tool: undo is the drawing's again.
    ed.input().selectTool(TToolKind::Select);
    ed.actions().execute("actUndo");
    EXPECT_EQ(ed.PathList.count(), shapes - 1);
    EXPECT_EQ(b.FLeftTop, TPointF(30, 10));
}

TEST_F(TracingTest, ProjectsKeepTheirPicturesAcrossSaveAndReload) {
    ASSERT_NE(t.addTracingImage(file("photo.png")), nullptr);
    t.applyTracingBoxes("12.5", "-4", "33", "600", true);
    const std::string picture = ed.backdropRecords()[0].ZipBmp;
    ed.FFilename = file("p.svk");
    ASSERT_TRUE(ed.writeCurrentFile(true));
    ed.actions().execute("actNewProject");
    EXPECT_TRUE(t.images().empty());
    ASSERT_TRUE(ed.loadProject(file("p.svk")));
    ASSERT_EQ(t.images().size(), 1u);
    const TBackdrop& b = t.images()[0];
    EXPECT_EQ(b.FLeftTop, TPointF(12.5f, -4));
    EXPECT_FLOAT_EQ(b.FAngle, 33);
    EXPECT_NEAR(b.FWidth, 127, 1e-3);
    EXPECT_EQ(ed.backdropRecords()[0].ZipBmp, picture)
        << "an unchanged picture is written back byte for byte";
}

TEST_F(TracingTest, DeleteChoosesTheFirstLeftAndClearingEmpties) {
    reader.Pictures["b.png"] = {100, 100};
    std::ofstream(dir / "b.png") << "x";
    t.addTracingImage(file("photo.png"));
    t.addTracingImage(file("b.png"));
    EXPECT_EQ(t.chosenIndex(), 1);
    EXPECT_TRUE(t.deleteChosen());
    EXPECT_EQ(t.chosenIndex(), 0);
    EXPECT_EQ(t.displayName(0), "photo.png");
    t.deleteChosen();
    EXPECT_EQ(t.chosenIndex(), -1);
    EXPECT_FALSE(t.deleteChosen());
}

class TracingPaintTest : public TracingTest {
protected:
    TRecordingCanvas canvas{800, 600};
    TPaintOptions opts;
    void paint(const TViewState& v) {
        canvas.FCalls.clear();
        paintCanvas(ed, v, canvas, opts);
    }
    std::vector<const TCanvasCall*> calls(TCanvasOp op) const {
        std::vector<const TCanvasCall*> out;
        for (const TCanvasCall& c : canvas.FCalls)
            if (c.Op == op)
                out.push_back(&c);
        return out;
    }
};

TEST_F(TracingPaintTest, PicturesLieUnderTheDrawingWhereTheyAreTurned) {
    ed.FViewState.FOffset = {0, 0};
    t.addTracingImage(file("photo.png"));
    t.applyTracingBoxes("10", "20", "30", "300", true);
    line({0, 0}, {50, 50});
    TViewState v = ed.FViewState;
    v.FScale = {2, 2};
    paint(v);
    auto pics = calls(TCanvasOp::Picture);
    ASSERT_EQ(pics.size(), 1u);
    const TCanvasCall& p = *pics[0];
    EXPECT_FLOAT_EQ(p.Opacity, 0.8f);
    EXPECT_FLOAT_EQ(p.Angle, 30);
    EXPECT_EQ(p.Pivot, TPointF(20, 40));
    EXPECT_NEAR(p.Rect.Right - p.Rect.Left, 508, 1e-2);
    EXPECT_LT(&p, calls(TCanvasOp::Line)[0]) << "under the drawing";

    ed.actions().execute("actShowHideTracings"); // H
    paint(v);
    EXPECT_TRUE(calls(TCanvasOp::Picture).empty());
    ed.actions().execute("actShowHideTracings");
    opts.IsPrinting = true;
    paint(v);
    EXPECT_TRUE(calls(TCanvasOp::Picture).empty()) << "tracing images are not printed";
}

// The leather shows at its true size at any zoom: a tile is the photograph's pixels at its
// DPI in mm, times the view's scale, and it starts at the corner of the shape's bounds.
TEST_F(TracingPaintTest, LeatherFillsAtTrueSizeAtEveryZoom) {
    TLeatherTexture leather{*TEncodedPicture::fromPng(pngHeader(3000, 2000)), 300};
    const TGuid id = TGuid::newGuid();
    opts.FillOn = opts.SimulatorOn = true;
    opts.LeatherTexture = [&](const TGuid& g) { return g == id ? &leather : nullptr; };
    auto s = ed.newShape();
    s->FData = TPathData::fromText("M10 10 L110 10 L110 110 L10 110 Z");
    s->FShapeType = TSV_Path::kOther;
    s->resetBoundary();
    s->FCatalogGUID = id;
    s->FCatalogRotation = 270;
    ed.addShape(s, ed.FActiveLayer);
    for (float scale : {0.5f, 30.0f}) {
        TViewState v = ed.FViewState;
        v.FScale = {scale, scale};
        v.FOffset = {0, 0};
        paint(v);
        auto fills = calls(TCanvasOp::PictureFill);
        ASSERT_EQ(fills.size(), 1u) << scale;
        EXPECT_NEAR(fills[0]->TileSize.X, 254 * scale, 1e-2 * scale);
        EXPECT_NEAR(fills[0]->TileSize.Y, 2000 / 300.0 * 25.4 * scale, 1e-2 * scale);
        EXPECT_EQ(fills[0]->Anchor, v.realToScreen(s->getBoundary(false).normalized().TopLeft()));
        EXPECT_EQ(fills[0]->QuarterTurns, 3);
        EXPECT_TRUE(calls(TCanvasOp::StrokePath).empty()) << "a filled piece has no outline";
    }
    // Simulation off: the plain fill at the shape's opacity.
    opts.SimulatorOn = false;
    TViewState v = ed.FViewState;
    v.FScale = {1, 1};
    v.FOffset = {0, 0};
    paint(v);
    EXPECT_TRUE(calls(TCanvasOp::PictureFill).empty());
    ASSERT_EQ(calls(TCanvasOp::FillPath).size(), 1u);
    EXPECT_FLOAT_EQ(calls(TCanvasOp::FillPath)[0]->Opacity, s->FOpacity);
}

} // namespace

#include "app/QtCanvas.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A white picture painted through the canvas; the painter ends before pixels are read.
class Picture {
public:
    Picture(int w = 100, int h = 100) : FImage(w, h, QImage::Format_ARGB32) {
        FImage.fill(Qt::white);
        FPainter = std::make_unique<QPainter>(&FImage);
        FCanvas = std::make_unique<TQtCanvas>(*FPainter, w, h);
    }
    TQtCanvas& canvas() { return *FCanvas; }
    const QImage& done() {
        FCanvas.reset();
        FPainter.reset();
        return FImage;
    }

private:
    QImage FImage;
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<TQtCanvas> FCanvas;
};

int darkness(const QImage& img, int x, int y) {
    return 255 - qGray(img.pixel(x, y));
}

} // namespace

TEST(QtCanvas, ReportsTheSizeItWasGiven) {
    Picture p(120, 80);
    EXPECT_EQ(p.canvas().width(), 120);
    EXPECT_EQ(p.canvas().height(), 80);
}

TEST(QtCanvas, ABlackLineOnWhiteDarkensOnlyItsOwnPixels) {
    Picture p;
    p.canvas().setStroke(0xFF000000, 2, TDashStyle::Solid);
    p.canvas().drawLine({10, 50}, {90, 50}, 1);
    const QImage& img = p.done();
    EXPECT_GT(darkness(img, 50, 49), 200);
    EXPECT_GT(darkness(img, 50, 50), 200);
    EXPECT_EQ(darkness(img, 50, 40), 0);
    EXPECT_EQ(darkness(img, 5, 50), 0);  // before the start
    EXPECT_EQ(darkness(img, 95, 50), 0); // flat end: nothing past the end point
}

TEST(QtCanvas, APathWithCurvesAndCloseIsStrokedAlongItsPoints) {
    Picture p;
    TPathData path;
    path.moveTo({10, 10});
    path.lineTo({90, 10});
    path.curveTo({90, 50}, {90, 50}, {90, 90});
    path.closePath();
    p.canvas().setStroke(0xFF000000, 2, TDashStyle::Solid);
    p.canvas().strokePath(path, 1);
    const QImage& img = p.done();
    EXPECT_GT(darkness(img, 50, 10), 100);
    EXPECT_GT(darkness(img, 90, 50), 100);
    EXPECT_GT(darkness(img, 50, 50), 100); // the closing diagonal
    EXPECT_EQ(darkness(img, 70, 30), 0);   // inside: a stroke does not fill
}

TEST(QtCanvas, AFilledEllipseCoversItsInsideOnly) {
    Picture p;
    p.canvas().setFill(0xFFFF0000);
    p.canvas().fillEllipse(TRectF(20, 30, 80, 70), 1);
    const QImage& img = p.done();
    EXPECT_EQ(img.pixel(50, 50), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(25, 35), qRgb(255, 255, 255)); // corner of the box, outside
    EXPECT_EQ(img.pixel(50, 20), qRgb(255, 255, 255));
}

TEST(QtCanvas, HalfOpacityHalvesTheDarkness) {
    Picture p;
    p.canvas().setFill(0xFF000000);
    p.canvas().fillRect(TRectF(0, 0, 50, 100), 1);
    p.canvas().fillRect(TRectF(50, 0, 100, 100), 0.5f);
    const QImage& img = p.done();
    int full = darkness(img, 25, 50);
    int half = darkness(img, 75, 50);
    EXPECT_EQ(full, 255);
    EXPECT_NEAR(half, 128, 3);
}

TEST(QtCanvas, DashesLeaveGapsWhereASolidLineHasNone) {
    auto gapsAlong = [](TDashStyle dash) {
        Picture p(200, 20);
        p.canvas().setStroke(0xFF000000, 2, dash);
        p.canvas().drawLine({0, 10}, {200, 10}, 1);
        const QImage& img = p.done();
        int gaps = 0;
        for (int x = 0; x < 200; ++x)
            gaps += darkness(img, x, 10) < 40 ? 1 : 0;
        return gaps;
    };
    EXPECT_EQ(gapsAlong(TDashStyle::Solid), 0);
    int dashGaps = gapsAlong(TDashStyle::Dash);
    int dotGaps = gapsAlong(TDashStyle::Dot);
    EXPECT_GT(dashGaps, 30);
    EXPECT_GT(dotGaps, dashGaps); // dots leave more paper between them
    EXPECT_GT(gapsAlong(TDashStyle::DashDot), 30);
    EXPECT_GT(gapsAlong(TDashStyle::DashDotDot), 30);
}

TEST(QtCanvas, DashPatternsScaleWithTheLineButNotBelowAPixel) {
    QPen thick = TQtCanvas::makePen(0xFF000000, 2, TDashStyle::Dash);
    EXPECT_EQ(thick.dashPattern(), (QList<qreal>{3, 1}));
    QPen thin = TQtCanvas::makePen(0xFF000000, 0.5f, TDashStyle::Dash);
    EXPECT_EQ(thin.dashPattern(), (QList<qreal>{6, 2})); // still 3 px and 1 px
    EXPECT_EQ(TQtCanvas::makePen(0xFF000000, 1, TDashStyle::Solid).style(), Qt::SolidLine);
}

TEST(QtCanvas, ZeroThicknessStrokesNothing) {
    Picture p;
    p.canvas().setStroke(0xFF000000, 0, TDashStyle::Solid);
    p.canvas().drawLine({10, 50}, {90, 50}, 1);
    p.canvas().strokeRect(TRectF(10, 10, 90, 90), 1);
    const QImage& img = p.done();
    EXPECT_EQ(darkness(img, 50, 50), 0);
    EXPECT_EQ(darkness(img, 10, 50), 0);
}

TEST(QtCanvas, RestoreBringsBackTheStyleSavedBefore) {
    Picture p;
    p.canvas().setStroke(0xFF000000, 4, TDashStyle::Solid);
    p.canvas().save();
    p.canvas().setStroke(0xFFFF0000, 1, TDashStyle::Dot);
    p.canvas().restore();
    p.canvas().restore(); // one too many is ignored
    p.canvas().drawLine({10, 50}, {90, 50}, 1);
    const QImage& img = p.done();
    EXPECT_EQ(img.pixel(50, 49), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(51, 51), qRgb(0, 0, 0));
}

TEST(QtCanvas, ClearPaintsTheWholeAreaOpaque) {
    Picture p(30, 20);
    p.canvas().clear(0xFF102030);
    const QImage& img = p.done();
    EXPECT_EQ(img.pixel(0, 0), qRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(img.pixel(29, 19), qRgb(0x10, 0x20, 0x30));
}

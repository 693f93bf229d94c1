#include "app/dlgCatalogItem.h"

#include "AppFixture.h"
#include "editor/Prompts.h"
#include "library/Catalog.h"

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <ostream>

// Found by argument lookup, so it lives beside TRectF in the global namespace.
static std::ostream& operator<<(std::ostream& os, const TRectF& r) {
    return os << "(" << r.Left << "," << r.Top << " - " << r.Right << "," << r.Bottom << ")";
}

namespace {

const QColor kBackground(250, 250, 250);
const QColor kSquare(200, 30, 20);
const QColor kSquareTop(20, 40, 210);
// The coloured square of the photo: 100 pixels each way at (350, 120), its top ten rows
// blue so that a turn shows which way it went.
const QRect kSquareRect(350, 120, 100, 100);

QImage photo() {
    QImage img(600, 300, QImage::Format_RGB32);
    img.fill(kBackground);
    QPainter p(&img);
    p.fillRect(kSquareRect, kSquare);
    p.fillRect(QRect(kSquareRect.left(), kSquareRect.top(), 100, 10), kSquareTop);
    return img;
}

std::string pngOf(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes.toStdString();
}

QImage textureOf(const TSV_Catalog& item) {
    QImage img;
    img.loadFromData(reinterpret_cast<const uchar*>(item.png().data()), int(item.png().size()));
    return img;
}

// The pixels of `img` whose colour is not `expected` inside `area`.
int pixelsOtherThan(const QImage& img, const QRect& area, const QColor& expected) {
    int wrong = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            wrong += img.pixelColor(x, y).rgb() != expected.rgb();
    return wrong;
}

struct Dialog {
    QApplication& app = testApp(); // before any widget
    TScriptedPrompts prompts;
    TfrmCatalogItem dlg{prompts};

    QDoubleSpinBox* box(const char* name) { return dlg.findChild<QDoubleSpinBox*>(name); }
    void click(const char* name) { dlg.findChild<QPushButton*>(name)->click(); }
    void pressOk() { dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }
    void setName(const char* name) {
        dlg.findChild<QLineEdit*>("edtCatalogItemName")->setText(name);
    }
};

} // namespace

TEST(CatalogItemDialog, TextureIsTheSelectedPartOfTheTurnedPhotoAtTheDialogsDpi) {
    Dialog d;
    d.dlg.setPicture(photo());
    d.setName("Buttero");
    d.box("nbCatalogItemImageDPI")->setValue(600);
    d.dlg.setSelection(TRectF(350, 120, 450, 220));
    d.pressOk();
    ASSERT_EQ(d.dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(d.prompts.shownOf("error").empty());
    TSV_Catalog item;
    d.dlg.writeTo(item);
    EXPECT_EQ(item.FName, "Buttero");
    EXPECT_EQ(item.FCategory, "Leather");
    EXPECT_FLOAT_EQ(item.FImageDPI, 600);
    QImage tex = textureOf(item);
    ASSERT_EQ(tex.size(), QSize(100, 100));
    EXPECT_EQ(pixelsOtherThan(tex, QRect(0, 0, 100, 10), kSquareTop), 0);
    EXPECT_EQ(pixelsOtherThan(tex, QRect(0, 10, 100, 90), kSquare), 0);

    // Turned a quarter clockwise, the 600 x 300 photo stands 300 x 600; the square lies
    // at (300 - 220, 350) and its blue top is now its right side.
    d.box("nbCI_Rotation")->setValue(90);
    EXPECT_EQ(d.dlg.turnedPicture().size(), QSize(300, 600));
    d.dlg.setSelection(TRectF(80, 350, 180, 450));
    d.dlg.writeTo(item);
    tex = textureOf(item);
    ASSERT_EQ(tex.size(), QSize(100, 100));
    EXPECT_EQ(pixelsOtherThan(tex, QRect(90, 0, 10, 100), kSquareTop), 0);
    EXPECT_EQ(pixelsOtherThan(tex, QRect(0, 0, 90, 100), kSquare), 0);

    // Every turn starts from the photo as loaded: back at 0° after 37° it is the photo again.
    d.box("nbCI_Rotation")->setValue(37);
    d.box("nbCI_Rotation")->setValue(0);
    EXPECT_EQ(d.dlg.turnedPicture(), photo().convertToFormat(d.dlg.turnedPicture().format()));
}

TEST(CatalogItemDialog, SelectionButtonsAndDraggingChangeTheSelection) {
    Dialog d;
    d.dlg.resize(1000, 700);
    d.dlg.show();
    d.dlg.setPicture(photo());
    EXPECT_EQ(d.dlg.image().selection(), TRectF(0, 0, 400, 300)) << "a new photo starts reset";

    struct Case {
        const char* Button;
        TRectF Start;
        TRectF Expected;
    };
    const Case cases[] = {
        {"btnCatalogItemSquare", {50, 20, 250, 120}, {50, 20, 150, 120}},
        {"btnCatalogItemMax", {50, 20, 250, 120}, {0, 0, 600, 300}},
        {"btnCatalogItemReset", {50, 20, 250, 120}, {0, 0, 400, 300}},
        {"btnBringToView", {50, 20, 250, 120}, {0, 0, 200, 100}},
    };
    for (const Case& c : cases) {
        d.dlg.setSelection(c.Start);
        d.click(c.Button);
        EXPECT_EQ(d.dlg.image().selection(), c.Expected) << c.Button;
    }

    // At half scale a drag inside the selection moves it twice as far in the photo, and the
    // ruler's line dragged out sets the DPI box.
    QWidget* view = d.dlg.findChild<QWidget*>("pbCatalogItemImage");
    ASSERT_NE(view, nullptr);
    d.box("nbCI_Scale")->setValue(0.5);
    d.dlg.setSelection(TRectF(100, 100, 300, 200));
    auto drag = [&](QPointF from, QPointF to) {
        QMouseEvent press(QEvent::MouseButtonPress, from, view->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, to, view->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QApplication::sendEvent(view, &move);
        QApplication::sendEvent(view, &release);
    };
    drag({60, 60}, {80, 70});
    EXPECT_EQ(d.dlg.image().selection(), TRectF(140, 120, 340, 220));
    // The horizontal line (10 mm at 300 DPI: 118 pixels) crosses at (240, 170); its right
    // end, at (149.5, 85) on screen, dragged 41 screen pixels out doubles the line.
    drag({148, 85}, {189, 85});
    EXPECT_NEAR(d.box("nbCatalogItemImageDPI")->value(), 300 * (118.11 + 2 * 82) / 118.11, 1);

    // Outside the selection the view pans, against the pointer and by 0.8 of its way.
    d.box("nbCI_Scale")->setValue(1);
    QImage large(2000, 1500, QImage::Format_RGB32);
    large.fill(kBackground);
    d.dlg.setPicture(large);
    const TRectF selection = d.dlg.image().selection();
    QScrollBar* h = d.dlg.findChild<QScrollArea*>()->horizontalScrollBar();
    QScrollBar* v = d.dlg.findChild<QScrollArea*>()->verticalScrollBar();
    ASSERT_GT(h->maximum(), 100);
    h->setValue(50);
    v->setValue(0);
    drag({700, 450}, {650, 450});
    EXPECT_EQ(h->value(), 90);
    EXPECT_EQ(v->value(), 0);
    EXPECT_EQ(d.dlg.image().selection(), selection);
}

TEST(CatalogItemDialog, OkNeedsANameAndAPictureAndABadFileChangesNothing) {
    Dialog d;
    d.pressOk();
    d.setName("  ");
    d.pressOk();
    d.setName("Buttero");
    d.pressOk();
    EXPECT_NE(d.dlg.result(), QDialog::Accepted);
    const auto errors = d.prompts.shownOf("error");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].Text, "Please input the name.");
    EXPECT_EQ(errors[1].Text, "Please input the name.");
    EXPECT_EQ(errors[2].Text, "Leather image is not loaded yet.");

    // A file that is no picture is reported; the photo loaded before stays.
    QTemporaryDir dir;
    const QString bad = dir.path() + "/bad.png";
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    d.dlg.setPicture(photo());
    d.dlg.setSelection(TRectF(10, 20, 110, 70));
    d.prompts.FileNames.push_back(bad.toStdString());
    d.click("btnCatalogItemImportImage");
    ASSERT_EQ(d.prompts.shownOf("error").size(), 4u);
    EXPECT_NE(d.prompts.shownOf("error")[3].Text.find("bad.png"), std::string::npos);
    EXPECT_EQ(d.dlg.turnedPicture().size(), QSize(600, 300));
    EXPECT_EQ(d.dlg.image().selection(), TRectF(10, 20, 110, 70));

    // A readable file replaces the photo.
    const QString good = dir.path() + "/good.png";
    ASSERT_TRUE(QImage(320, 200, QImage::Format_RGB32).save(good));
    d.prompts.FileNames.push_back(good.toStdString());
    d.click("btnCatalogItemImportImage");
    EXPECT_EQ(d.dlg.turnedPicture().size(), QSize(320, 200));
    d.pressOk();
    EXPECT_EQ(d.dlg.result(), QDialog::Accepted);
}

TEST(CatalogItemDialog, EditingALeatherShowsAllOfItsTexture) {
    Dialog d;
    TSV_Catalog item;
    item.FName = "Buttero";
    item.FMemo = "veg-tan";
    item.FUnitPrice = 12.5f;
    item.FUnitStr = "per sq ft";
    item.FImageDPI = 450;
    item.setTexture(pngOf(photo()));
    d.dlg.setItem(item);
    EXPECT_EQ(d.dlg.image().selection(), TRectF(0, 0, 600, 300));
    EXPECT_DOUBLE_EQ(d.box("nbCatalogItemImageDPI")->value(), 450);
    d.pressOk();
    ASSERT_EQ(d.dlg.result(), QDialog::Accepted);
    TSV_Catalog edited;
    d.dlg.writeTo(edited);
    EXPECT_EQ(edited.FMemo, "veg-tan");
    EXPECT_FLOAT_EQ(edited.FUnitPrice, 12.5f);
    EXPECT_EQ(edited.FUnitStr, "per sq ft");
    EXPECT_FLOAT_EQ(edited.FImageDPI, 450);
    EXPECT_EQ(textureOf(edited), photo().convertToFormat(textureOf(edited).format()));
}

// The icons of the tool column and the main tool bar: drawn from the program's own SVG
// files, in the palette's text colour, at the screen's pixel ratio, with the caption (and
// key) as the tool tip.
#include "AppFixture.h"
#include "app/Icons.h"
#include "app/frmSorvik.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QPalette>
#include <QPixmap>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

namespace {
struct Fixture {
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    TSorvikStartup startup() { return privateStartup(dir, prompts); }
};

QImage render(const QIcon& icon, QIcon::Mode mode = QIcon::Normal, int size = 24) {
    return icon.pixmap(QSize(size, size), 1.0, mode)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// Pixels the drawing covers at least half.
int inkedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) >= 128;
    return n;
}

// The colour of the most covered pixel: the colour the drawing is made in.
QColor inkColour(const QImage& image) {
    QRgb best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > qAlpha(best))
                best = image.pixel(x, y);
    return QColor::fromRgb(qRed(best), qGreen(best), qBlue(best));
}

void expectColour(const QColor& got, const QColor& want, const std::string& what) {
    EXPECT_NEAR(got.red(), want.red(), 2) << what;
    EXPECT_NEAR(got.green(), want.green(), 2) << what;
    EXPECT_NEAR(got.blue(), want.blue(), 2) << what;
}

// The tool column's actions (every command that chooses a tool) and the main tool bar's.
std::vector<QAction*> toolActions(TfrmSorvik& w) {
    std::vector<QAction*> out;
    for (const TCommand* c : w.editor().actions().commands())
        if (c->Tool)
            out.push_back(w.action(c->Name));
    return out;
}
std::vector<QAction*> mainBarActions(TfrmSorvik& w) {
    std::vector<QAction*> out;
    if (auto* bar = w.findChild<QToolBar*>("tbMain"))
        for (QAction* a : bar->actions())
            if (!a->isSeparator())
                out.push_back(a);
    return out;
}

bool everyButtonShown(QToolBar* bar) {
    for (QAction* a : bar->actions()) {
        QWidget* b = bar->widgetForAction(a);
        if (!a->isSeparator() && (!b || !b->isVisible()))
            return false;
    }
    return true;
}
} // namespace

TEST(Icons, EveryToolAndMainBarCommandHasItsOwnIconAndItsCaptionAsToolTip) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    std::vector<QAction*> tools = toolActions(w);
    std::vector<QAction*> main = mainBarActions(w);
    ASSERT_EQ(tools.size(), 18u); // the tracing-image tool (W) among them
    ASSERT_EQ(main.size(), 13u);
    std::vector<std::pair<std::string, QImage>> drawn;
    for (QAction* a : tools)
        drawn.emplace_back(a->objectName().toStdString(), render(a->icon()));
    for (QAction* a : main)
        drawn.emplace_back(a->objectName().toStdString(), render(a->icon()));
    for (const auto& [name, image] : drawn) {
        EXPECT_FALSE(w.action(name)->icon().isNull()) << name;
        EXPECT_GE(inkedPixels(image), 15) << name;
    }
    // No two commands share a picture.
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_NE(drawn[i].second, drawn[j].second) << drawn[i].first << " " << drawn[j].first;

    // The tools are chosen by a letter typed on the canvas, the main bar's commands by
    // their shortcuts; the tool tip names both.
    for (QAction* a : tools) {
        const TCommand* c = w.editor().actions().find(a->objectName().toStdString());
        ASSERT_TRUE(c && !c->HotKeys.empty());
        EXPECT_EQ(a->toolTip().toStdString(), c->Caption + " (" + c->HotKeys[0] + ")");
    }
    EXPECT_EQ(w.action("sbLine")->toolTip().toStdString(), "Line (L)");
    EXPECT_EQ(w.action("sbText")->toolTip().toStdString(), "Text (T)");
    EXPECT_EQ(w.action("sbDimensionLine")->toolTip().toStdString(), "Dimension (#)");
    EXPECT_EQ(w.action("actUndo")->toolTip().toStdString(), "Undo (Ctrl+Z)");
    EXPECT_EQ(w.action("actLoadProject")->toolTip().toStdString(), "Load Project (Ctrl+O)");
    EXPECT_EQ(w.action("actExportAsDXF")->toolTip().toStdString(), "Export As DXF");
    for (QAction* a : main) {
        QString caption = QString::fromStdString(
            w.editor().actions().find(a->objectName().toStdString())->Caption);
        caption.remove(QStringLiteral("..."));
        EXPECT_TRUE(a->toolTip().startsWith(caption)) << a->toolTip().toStdString();
    }
}

TEST(Icons, ToolTipsFollowTheLanguage) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    TMultiLang& ml = w.editor().FMultiLang;
    ml.setText("fr", "two-letter-codes", "fr");
    ml.setText("fr", "LanguageName", "Français");
    ml.setText("fr", "sbLine", "Ligne");
    ml.setText("fr", "actUndo", "Annuler");
    w.applyLanguage("fr");
    EXPECT_EQ(w.action("sbLine")->toolTip().toStdString(), "Ligne (L)");
    EXPECT_EQ(w.action("actUndo")->toolTip().toStdString(), "Annuler (Ctrl+Z)");
    w.applyLanguage("en");
    EXPECT_EQ(w.action("sbLine")->toolTip().toStdString(), "Line (L)");
    EXPECT_EQ(w.action("sbText")->toolTip().toStdString(), "Text (T)");
    EXPECT_EQ(w.action("sbDimensionLine")->toolTip().toStdString(), "Dimension (#)");
}

// Light and dark desktop themes: the icons are drawn in the colour of the captions, in the
// disabled caption colour for a disabled command, and follow a change of palette.
TEST(Icons, DrawnInThePalettesTextColourAndRecolouredWhenItChanges) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    struct TCase {
        const char* Name;
        QColor Text, Disabled, Window;
    };
    const TCase cases[] = {
        {"dark", QColor(0xf0, 0xe8, 0xd0), QColor(0x70, 0x70, 0x70), QColor(0x20, 0x20, 0x20)},
        {"light", QColor(0x10, 0x18, 0x20), QColor(0xa0, 0xa0, 0xa0), QColor(0xf0, 0xf0, 0xf0)},
        {"odd", QColor(0xd0, 0x10, 0x70), QColor(0x30, 0x90, 0x40), QColor(0xff, 0xff, 0xff)},
    };
    w.resize(1000, 700);
    w.show();
    for (const TCase& c : cases) {
        QPalette p = w.palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(g, QPalette::ButtonText, c.Text);
            p.setColor(g, QPalette::Button, c.Window);
            p.setColor(g, QPalette::Window, c.Window);
        }
        p.setColor(QPalette::Disabled, QPalette::ButtonText, c.Disabled);
        w.setPalette(p);
        for (QAction* a : toolActions(w)) {
            const std::string what = std::string(c.Name) + " " + a->objectName().toStdString();
            expectColour(inkColour(render(a->icon())), c.Text, what);
            expectColour(inkColour(render(a->icon(), QIcon::Disabled)), c.Disabled, what);
        }
        for (QAction* a : mainBarActions(w))
            expectColour(inkColour(render(a->icon())), c.Text,
                         std::string(c.Name) + " " + a->objectName().toStdString());
    }
    // On the screen: the line tool's button shows pixels of exactly the text colour.
    auto* tools = w.findChild<QToolBar*>("tbShapes");
    ASSERT_NE(tools, nullptr);
    QWidget* button = tools->widgetForAction(w.action("sbLine"));
    ASSERT_NE(button, nullptr);
    const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int exact = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            exact += QColor(shot.pixel(x, y)) == cases[2].Text;
    EXPECT_GE(exact, 10);
}

TEST(Icons, DrawnAtTheDevicePixelsOfAHighDensityScreen) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    for (QAction* a : toolActions(w)) {
        QPixmap hi = a->icon().pixmap(QSize(24, 24), 2.0);
        EXPECT_EQ(hi.size(), QSize(48, 48)) << a->objectName().toStdString();
        EXPECT_DOUBLE_EQ(hi.devicePixelRatio(), 2.0);
        // The drawing itself at 48 pixels, not a 24-pixel picture blown up.
        QImage sharp = render(a->icon(), QIcon::Normal, 48);
        QImage got = hi.toImage().convertToFormat(QImage::Format_ARGB32);
        got.setDevicePixelRatio(1.0);
        EXPECT_EQ(got, sharp) << a->objectName().toStdString();
    }
}

// The main tool bar's captions stand beside the icons while the window is wide enough for
// all of them; a narrower window shows the icons alone rather than hiding commands in the
// bar's overflow menu.
TEST(Icons, MainBarShowsCaptionsOnlyWhileTheyFit) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    auto* bar = w.findChild<QToolBar*>("tbMain");
    ASSERT_NE(bar, nullptr);
    w.show();
    auto layOut = [&](int width) {
        w.resize(width, 700);
        QApplication::processEvents();
        w.layout()->activate();
        bar->layout()->activate();
        QApplication::processEvents();
    };
    layOut(2000);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_TRUE(everyButtonShown(bar));
    const int needed = bar->sizeHint().width();
    layOut(needed - 40);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_TRUE(everyButtonShown(bar));
    layOut(needed + 10);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_TRUE(everyButtonShown(bar));
}

#include "app/CatalogPanel.h"

#include "AppFixture.h"
#include "editor/ActionScript.h"
#include "editor/CatalogCommands.h"

#include <QBuffer>
#include <QDockWidget>
#include <QImage>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

std::string pngOf(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(120, 70, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace

TEST(CatalogPanel, ShowsTheLeathersOfTheChosenBrandAndGivesOneToTheSelection) {
    testApp();
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    TfrmSorvik w(privateStartup(dir, prompts));
    TSV_Editor& ed = w.editor();
    TCatalogCommands& cat = ed.catalog();
    TSV_CatalogShop& shop = cat.addShop({"Tannery", "https://example.org", "Veg-tan"});
    TSV_CatalogGroup* brand = cat.addBrand(&shop, {"Buttero", "", ""});
    auto item = std::make_unique<TSV_Catalog>();
    item->FName = "Buttero Brown";
    item->setTexture(pngOf(600, 300));
    const TGuid leather = cat.addLeather(&shop, brand, std::move(item))->FGUID;

    TCatalogPanel* panel = w.catalogPanel();
    ASSERT_NE(panel, nullptr);
    panel->refresh();
    ASSERT_EQ(panel->swatches()->count(), 2); // the "-" placeholder, then the leather
    EXPECT_EQ(panel->swatches()->item(1)->text(), "Buttero Brown");

    // The leather simulator shows the panel.
    runActionScript(ed, prompts, "tool:sbLeatherSimulator");
    EXPECT_TRUE(w.findChild<QDockWidget*>("miLeatherSimulator")->isVisibleTo(&w));

    runActionScript(ed, prompts, "tool:sbRect; click:0,0; click:60,40; select:all");
    panel->swatchClicked(1);
    int withLeather = 0;
    for (const auto& s : ed.PathList.shapes())
        withLeather += s->FCatalogGUID == leather;
    EXPECT_EQ(withLeather, 1);
    ASSERT_NE(ed.FPaintOptions.LeatherTexture(leather), nullptr);
    EXPECT_EQ(ed.FPaintOptions.LeatherTexture(leather)->Picture.Width, 600);

    // The placeholder takes the leather off again.
    runActionScript(ed, prompts, "select:all");
    panel->swatchClicked(0);
    for (const auto& s : ed.PathList.shapes())
        EXPECT_TRUE(s->FCatalogGUID.isEmpty());
}

// On a screen of ordinary height the panel shares the side bar's place as a tab instead
// of stacking under it: the window does not grow past its size (and off the screen), and
// the side bar comes back when another tool is chosen.
TEST(CatalogPanel, SharesTheSideBarsPlaceWithoutGrowingTheWindow) {
    testApp();
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    TfrmSorvik w(privateStartup(dir, prompts));
    w.resize(1200, 800);
    w.show();
    QApplication::processEvents();
    const QSize before = w.size();
    auto* catalog = w.findChild<QDockWidget*>("miLeatherSimulator");
    auto* side = w.findChild<QDockWidget*>("pnlRight2");
    ASSERT_NE(catalog, nullptr);
    ASSERT_NE(side, nullptr);

    runActionScript(w.editor(), prompts, "tool:sbLeatherSimulator");
    QApplication::processEvents();
    EXPECT_EQ(w.size(), before);
    EXPECT_TRUE(catalog->isVisible());
    EXPECT_FALSE(catalog->visibleRegion().isEmpty()) << "the leather tab is the one in front";

    runActionScript(w.editor(), prompts, "tool:sbSelect");
    QApplication::processEvents();
    EXPECT_EQ(w.size(), before);
    EXPECT_FALSE(catalog->isVisible());
    EXPECT_FALSE(side->visibleRegion().isEmpty());
}

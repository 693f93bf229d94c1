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

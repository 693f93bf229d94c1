/*
 * Tests the catalog commands of the command-line tool: importing a shop's catalog into a data
 * folder, listing it as JSON, exporting it again, giving a leather to a shape and rendering with
 * it. `exportText` builds the text of a one-shop, one-brand, one-leather catalog, and the
 * `version` argument is what the import compares against what is installed. `folderSnapshot` turns
 * the catalogs folder into "name=contents" lines. Each test compares two snapshots to show that a
 * command left the installed files untouched. Every command runs through `run` against a
 * `TempDir`, and the `--data-folder` argument decides which catalog a command sees.
 */
#include "CliFixture.h"

#include "infra/FileIO.h"
#include "library/Catalog.h"

#include <nlohmann/json.hpp>

#include <QBuffer>
#include <QImage>

namespace {

// Writes the value as four bytes, most significant first; for example, be32(3000) gives the bytes
// 0, 0, 11, 184, since 3000 = 11 * 256 + 184.
std::string be32(uint32_t v) {
    return {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}

// A published shop with one leather whose texture declares 3000 x 1500 pixels.
std::string exportText(int version, std::string texture = {}) {
    TSV_CatalogShop shop;
    shop.FName = "Tannery";
    shop.FGUID = *TGuid::fromString("{11111111-2222-3333-4444-555555555555}");
    shop.FVersion = version;
    auto brand = std::make_unique<TSV_CatalogGroup>();
    brand->FName = "Classic";
    brand->FGUID = *TGuid::fromString("{00000000-0000-0000-0000-0000000000B1}");
    auto item = std::make_unique<TSV_Catalog>();
    item->FName = "Buttero";
    item->FGUID = *TGuid::fromString("{00000000-0000-0000-0000-0000000000A1}");
    // An empty `texture` falls back to bytes that hold only a PNG header with the width and height
    // fields; a caller that passes a real picture gets that picture as the leather's texture
    // instead.
    item->setTexture(!texture.empty()
                         ? texture
                         : std::string("\x89PNG\r\n\x1A\n", 8) + be32(13) + "IHDR" + be32(3000) +
                               be32(1500) + std::string("\x08\x06\x00\x00\x00", 5) + be32(0));
    brand->FItems.push_back(std::move(item));
    shop.FItems.push_back(std::move(brand));
    return exportFileText(shop, "3.0.2");
}

// A folder that does not exist yields an empty string, so a before/after comparison still holds
// when a command never created the folder. Entries come in the iterator's order, and the
// comparisons rely on an unchanged folder listing the same way twice.
std::string folderSnapshot(const std::string& folder) {
    std::string out;
    if (!std::filesystem::exists(folder))
        return out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out += e.path().filename().string() + "=" + sv::readFileBytes(e.path().string()) + "\n";
    return out;
}

} // namespace

TEST(CliCatalog, ImportListExportAndGiveALeather) {
    TempDir dir;
    const std::string data = dir.file("data");
    const std::string ctlg = dir.file("tannery.ctlg");
    sv::writeFileAtomically(ctlg, exportText(2));

    CliRun imported = run({"catalog", "import", ctlg, "--data-folder", data});
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(imported.out,
              "Imported Tannery  {11111111-2222-3333-4444-555555555555} (1 leathers)\n");
    const std::string catalogs = data + "/catalogs";
    const std::string files = folderSnapshot(catalogs);
    // The shop index names the JSON file that the import wrote for the shop's GUID.
    EXPECT_NE(files.find("shop_index.txt=catalog_shop_{11111111-2222-3333-4444-555555555555}.json"),
              std::string::npos);

    CliRun list = run({"catalog", "list", "--json", "--data-folder", data});
    ASSERT_EQ(list.code, 0) << list.err;
    const auto j = nlohmann::json::parse(list.out);
    const auto& leather = j["shops"][0]["brands"][0]["leathers"][0];
    EXPECT_EQ(leather["name"], "Buttero");
    // The leather's size comes from its texture's pixels: 3000 and 1500 pixels at 300 per inch are
    // 10 and 5 inches, that is 254 and 127 mm.
    EXPECT_EQ(leather["width_mm"], 254.0);
    EXPECT_EQ(leather["height_mm"], 127.0);
    EXPECT_EQ(j["shops"][0]["version"], 2);

    // The export gives back the very bytes that were imported.
    const std::string out = dir.file("again.ctlg");
    CliRun exported = run({"catalog", "export", "Tannery", out, "--data-folder", data});
    ASSERT_EQ(exported.code, 0) << exported.err;
    // A fresh `exportText(2)` is compared byte for byte, so any field the import drops or reorders
    // fails here.
    EXPECT_EQ(sv::readFileBytes(out), exportText(2));

    CliRun given = run({"run", "new", "--data-folder", data, "--actions",
                        "tool:sbRect; click:0,0; click:40,20; select:all; "
                        "leather:{00000000-0000-0000-0000-0000000000A1}",
                        "-o", dir.file("bag.svk")});
    ASSERT_EQ(given.code, 0) << given.err;
    EXPECT_NE(sv::readFileBytes(dir.file("bag.svk"))
                  .find("\"ctlg\":\"{00000000-0000-0000-0000-0000000000A1}\""),
              std::string::npos);
    // Giving a leather only reads the catalog; the installed files must be exactly as they were
    // after the import.
    EXPECT_EQ(folderSnapshot(catalogs), files);
}

TEST(CliCatalog, RefusalsExitOneAndWriteNothing) {
    TempDir dir;
    const std::string data = dir.file("data");
    const std::string ctlg = dir.file("tannery.ctlg");
    sv::writeFileAtomically(ctlg, exportText(2));
    // The shop must be installed first, so that re-importing the same version or an older one is
    // refused.
    ASSERT_EQ(run({"catalog", "import", ctlg, "--data-folder", data}).code, 0);
    const std::string catalogs = data + "/catalogs";
    const std::string before = folderSnapshot(catalogs);
    sv::writeFileAtomically(dir.file("older.ctlg"), exportText(1));
    // The brand's "Items" is the number 3 rather than a list, so the file is valid JSON but not a
    // readable catalog.
    sv::writeFileAtomically(dir.file("broken.ctlg"), "{\"shop\":{\"Items\":[{\"Items\":3}]}}");

    struct Case {
        std::vector<std::string> Args;
        const char* Reason;
    };
    // Version 2 against installed version 2 and version 1 against version 2 are both refused; for
    // a file that is not there, the message only has to name the path.
    const Case cases[] = {
        {{"catalog", "import", ctlg}, "The latest catalog for Tannery is already installed."},
        {{"catalog", "import", dir.file("older.ctlg")}, "is already installed."},
        {{"catalog", "import", dir.file("broken.ctlg")}, "could not be read"},
        {{"catalog", "import", dir.file("missing.ctlg")}, "missing.ctlg"},
        {{"catalog", "export", "Nobody", dir.file("x.ctlg")}, "no shop has the GUID or name"},
        {{"run", "new", "--actions", "leather:{00000000-0000-0000-0000-0000000000A9}"},
         "no leather of the catalog has that GUID"},
    };
    // Every case gets the same data folder appended, so each one meets the installed Tannery shop.
    for (const Case& c : cases) {
        std::vector<std::string> args = c.Args;
        args.push_back("--data-folder");
        args.push_back(data);
        CliRun r = run(args);
        EXPECT_EQ(r.code, 1) << c.Args[1];
        EXPECT_NE(r.err.find(c.Reason), std::string::npos) << r.err;
        EXPECT_EQ(folderSnapshot(catalogs), before) << c.Args[1];
    }
    // The refused export must not leave a partly written output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.ctlg")));
}

// A picture of a drawing shows the leathers given to its shapes, read from the catalog of
// the data folder asked for; without that leather the shape is drawn as before.
TEST(CliCatalog, RenderFillsShapesWithTheirLeather) {
    TempDir dir;
    const std::string data = dir.file("data");
    QImage red(30, 30, QImage::Format_RGB32);
    red.fill(QColor(200, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "PNG"));
    // The 30 x 30 red PNG becomes the leather's texture, so a filled shape shows that colour.
    sv::writeFileAtomically(dir.file("red.ctlg"), exportText(2, png.toStdString()));
    ASSERT_EQ(run({"catalog", "import", dir.file("red.ctlg"), "--data-folder", data}).code, 0);
    const std::string bag = dir.file("bag.svk");
    CliRun given = run({"run", "new", "--data-folder", data, "--actions",
                        "tool:sbRect; click:0,0; click:40,20; select:all; "
                        "leather:{00000000-0000-0000-0000-0000000000A1}",
                        "-o", bag});
    ASSERT_EQ(given.code, 0) << given.err;

    const std::string withLeather = dir.file("leather.png"), without = dir.file("plain.png");
    CliRun r = run({"render", bag, withLeather, "--scale", "2", "--data-folder", data});
    ASSERT_EQ(r.code, 0) << r.err;
    // The "none" folder has no catalog, so the same drawing renders with the shape unfilled by any
    // leather.
    ASSERT_EQ(run({"render", bag, without, "--scale", "2", "--data-folder", dir.file("none")}).code,
              0);
    // The middle of the 40 x 20 mm rectangle, 5 mm of margin around it, at 2 px/mm.
    const QColor inside = QImage(QString::fromStdString(withLeather)).pixelColor(50, 30);
    // Traced: x = (5 + 40 / 2) * 2 = 50 and y = (5 + 20 / 2) * 2 = 30.
    EXPECT_EQ(inside, QColor(200, 0, 0));
    EXPECT_NE(QImage(QString::fromStdString(without)).pixelColor(50, 30), QColor(200, 0, 0));
}

#include "files/PictureArchive.h"
#include "files/ZipArchive.h"
#include "infra/FileIO.h"
#include "infra/Picture.h"
#include "library/Catalog.h"

#include "PngHeader.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string text(const std::string& path) {
    return sv::readFileBytes(path);
}

// A published shop: one brand "Classic" with two leathers, the first with a texture.
std::unique_ptr<TSV_CatalogShop> publishedShop(int version, const char* guid) {
    auto shop = std::make_unique<TSV_CatalogShop>();
    shop->FName = "Tannery";
    shop->FGUID = *TGuid::fromString(guid);
    shop->FVersion = version;
    auto g = std::make_unique<TSV_CatalogGroup>();
    g->FName = "Classic";
    g->FGUID = *TGuid::fromString("{00000000-0000-0000-0000-0000000000B1}");
    for (const char* name : {"Buttero", "Dakota"}) {
        auto item = std::make_unique<TSV_Catalog>();
        item->FName = name;
        g->FItems.push_back(std::move(item));
    }
    g->FItems[0]->FGUID = *TGuid::fromString("{00000000-0000-0000-0000-0000000000A1}");
    g->FItems[1]->FGUID = *TGuid::fromString("{00000000-0000-0000-0000-0000000000A2}");
    g->FItems[0]->setTexture(pngHeader(600, 300));
    shop->FItems.push_back(std::move(g));
    return shop;
}

constexpr const char* kShopGuid = "{11111111-2222-3333-4444-555555555555}";

std::string exportOf(int version, const char* guid = kShopGuid) {
    return exportFileText(*publishedShop(version, guid), "3.0.2");
}

std::vector<std::string> itemNames(const TSV_CatalogShop& shop) {
    std::vector<std::string> out;
    for (const auto& g : shop.FItems)
        for (const auto& i : g->FItems)
            out.push_back(g->FName + "/" + i->FName);
    return out;
}

// The older single file: {"Shops":[shop]}.
std::string oldSingleFile(const TSV_CatalogShop& shop) {
    const std::string e = exportFileText(shop, "3.0.2");
    const size_t at = e.find("\"shop\":") + 7;
    return "{\"Shops\":[" + e.substr(at, e.rfind('}') - at) + "]}";
}

} // namespace

TEST(CatalogPng, HeaderSizeIsReadWithoutDecoding) {
    struct Case {
        std::string Bytes;
        std::optional<std::pair<uint32_t, uint32_t>> Size;
    };
    std::string notIhdr = pngHeader(5, 5);
    notIhdr.replace(12, 4, "IDAT");
    const Case cases[] = {
        {pngHeader(3000, 1500), std::pair<uint32_t, uint32_t>{3000, 1500}},
        {pngHeader(0, 10), std::nullopt},
        {pngHeader(10, 0x80000000u), std::nullopt},
        {pngHeader(5, 5).substr(0, 23), std::nullopt},
        {"\xFF\xD8\xFF\xE0 a JPEG is no PNG", std::nullopt},
        {notIhdr, std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto size = pngPixelSize(c.Bytes);
        ASSERT_EQ(size.has_value(), c.Size.has_value()) << c.Bytes.size();
        if (size) {
            EXPECT_EQ(uint32_t(size->first), c.Size->first);
            EXPECT_EQ(uint32_t(size->second), c.Size->second);
        }
    }
    TSV_Catalog item;
    item.FImageDPI = 300;
    item.setTexture(pngHeader(3000, 1500));
    EXPECT_DOUBLE_EQ(item.textureWidthMm(), 254.0);
    EXPECT_DOUBLE_EQ(item.textureHeightMm(), 127.0);
}

TEST(CatalogFiles, ShopFileHasTheFixedFormAndRoundTripsByteForByte) {
    auto shop = publishedShop(7, kShopGuid);
    shop->FName = "Gerberei Müller";
    TSV_Catalog& item = *shop->FItems[0]->FItems[0];
    item.FUnitPrice = 3.38f;
    item.FUnitStr = "/sq ft";
    item.FImageDPI = 254;
    item.FMemo = "line one\nline two";
    shop->FItems[0]->FItems[1]->FUserAdded = true;

    const std::string first = shopFileText(*shop, "3.0.2");
    EXPECT_EQ(first.rfind("\xEF\xBB\xBF{\"meta\":{\"file_type\":\"Sorvik_CatalogShops\","
                          "\"version\":\"3.0.2\"},\"Shops\":[{\"Name\":\"Gerberei M\\u00FCller\","
                          "\"GUID\":\"{11111111-2222-3333-4444-555555555555}\",\"URL\":\"\","
                          "\"Memo\":\"\",\"Version\":7,\"Items\":[{\"Name\":\"Classic\",",
                          0),
              0u)
        << first.substr(0, 300);
    EXPECT_EQ(first.substr(first.size() - 5), "}]}\r\n");
    EXPECT_NE(
        first.find("{\"Name\":\"Buttero\",\"GUID\":\"{00000000-0000-0000-0000-0000000000A1}\","
                   "\"Category\":\"Leather\",\"UnitPrice\":\"3.380000114440918\","
                   "\"UnitStr\":\"/sq ft\",\"URL\":\"\",\"Memo\":\"line one\\nline two\","
                   "\"zipbmp\":\""),
        std::string::npos);
    EXPECT_NE(first.find("\"dpi\":\"254.0\"}"), std::string::npos);
    // No texture, no "zipbmp"; the user's own leather carries its mark.
    EXPECT_NE(first.find("\"Memo\":\"\",\"dpi\":\"300.0\",\"UserAdded\":true}"), std::string::npos);

    auto read = readShopsText(first);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(shopFileText(*read[0], "3.0.2"), first);
    const TSV_Catalog& back = *read[0]->FItems[0]->FItems[0];
    EXPECT_EQ(back.png(), item.png());
    EXPECT_EQ(back.imageWidth(), 600u);
    EXPECT_TRUE(read[0]->FItems[0]->FItems[1]->FUserAdded);

    // The texture is a zip of one entry "image.bmp" holding the PNG bytes.
    const size_t at = first.find("\"zipbmp\":\"") + 10;
    std::string base64 = first.substr(at, first.find('"', at) - at);
    // The Base64 lines are joined by CR LF, escaped in the JSON string.
    for (size_t crlf; (crlf = base64.find("\\r\\n")) != std::string::npos;)
        base64.erase(crlf, 4);
    const std::string zip = sv::base64Decode(base64);
    const auto entries = sv::readZipArchive(zip, 1 << 20, 1 << 20);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, "image.bmp");
    EXPECT_EQ(entries[0].Bytes, item.png());

    const std::string exported = exportFileText(*shop, "3.0.2");
    EXPECT_EQ(exported.rfind("\xEF\xBB\xBF{\"meta\":{\"file_type\":\"Sorvik_Catalog_Data\","
                             "\"version\":\"3.0.2\"},\"shop\":{\"Name\":",
                             0),
              0u);
    EXPECT_EQ(exportFileText(*readExportText(exported), "3.0.2"), exported);
    EXPECT_EQ(defaultExportFileName(*shop),
              "sorvik_catalog_{11111111-2222-3333-4444-555555555555}_Gerberei Müller.ctlg");
}

TEST(CatalogFiles, ItemValuesAsFilesHoldThem) {
    // Base64 without its line breaks, so it can stand in a JSON string as it is.
    auto oneLine = [](std::string b) {
        std::erase_if(b, [](char c) { return c == '\r' || c == '\n'; });
        return b;
    };
    const std::string twoEntries = oneLine(sv::base64Encode(sv::makeZipArchive(
        {{"image.bmp", pngHeader(4, 4), 0}, {"other.bmp", pngHeader(4, 4), 0}})));
    struct Case {
        const char* What;
        std::string Members; // after "Name"
        float Dpi;
        bool Texture;
    };
    const Case cases[] = {
        {"dpi missing", "", 300, false},
        {"dpi zero", ",\"dpi\":\"0\"", 300, false},
        {"dpi zero number", ",\"dpi\":0", 300, false},
        {"dpi given", ",\"dpi\":\"150.0\"", 150, false},
        {"two entries", ",\"zipbmp\":\"" + twoEntries + "\",\"dpi\":\"600.0\"", 600, false},
        {"one entry of another name",
         ",\"zipbmp\":\"" + oneLine(sv::encodePictureText(pngHeader(4, 4))) + "\"", 300, true},
    };
    for (const Case& c : cases) {
        const std::string file = "{\"Shops\":[{\"Name\":\"S\",\"Items\":[{\"Name\":\"B\",\"Items\":"
                                 "[{\"Name\":\"L\"" +
                                 c.Members + "}]}]}]}";
        auto shops = readShopsText(file);
        ASSERT_EQ(shops.size(), 1u) << c.What;
        const TSV_Catalog& item = *shops[0]->FItems[0]->FItems[0];
        EXPECT_EQ(item.FImageDPI, c.Dpi) << c.What;
        EXPECT_EQ(item.hasTexture(), c.Texture) << c.What;
        EXPECT_EQ(item.FName, "L") << c.What;
    }
}

TEST(CatalogFiles, DamagedTextsAreRefusedWithAReason) {
    const char* cases[] = {
        "not json",
        "[1,2]",
        "{\"Shops\":{}}",
        "{\"Shops\":[{\"Name\":\"S\",\"Version\":\"two\"}]}",
        "{\"Shops\":[{\"Name\":\"S\",\"Items\":[{\"Items\":[{\"Name\":\"L\",\"zipbmp\":\"@@\"}]}]}]"
        "}",
        "{\"Shops\":[{\"Name\":\"S\",\"Items\":[{\"Items\":[{\"Name\":\"L\",\"dpi\":\"x\"}]}]}]}",
        "{\"Shops\":[{\"Name\":\"S\",\"Items\":[7]}]}",
    };
    for (const char* c : cases) {
        try {
            readShopsText(c);
            ADD_FAILURE() << c;
        } catch (const TCatalogError& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
        }
    }
}

TEST(CatalogImport, PublishedVersionsAndUserShops) {
    struct Step {
        int Version; // of the shop being imported; -1 a text without a shop
        TImportResult::TKind Kind;
    };
    struct Case {
        const char* What;
        int Installed; // -1: none
        Step Import;
    };
    const Case cases[] = {
        {"new shop", -1, {3, TImportResult::TKind::Added}},
        {"same published version", 3, {3, TImportResult::TKind::AlreadyInstalled}},
        {"older published version", 3, {2, TImportResult::TKind::AlreadyInstalled}},
        {"higher version", 3, {4, TImportResult::TKind::Updated}},
        {"user shop, same GUID", 0, {0, TImportResult::TKind::Replaced}},
        {"user shop, published import", 0, {5, TImportResult::TKind::Replaced}},
        {"no shop", 3, {-1, TImportResult::TKind::NoShop}},
    };
    for (const Case& c : cases) {
        TSV_CatalogDict dict;
        dict.newShop({"Mine", "", ""});
        if (c.Installed >= 0) {
            dict.addShop(publishedShop(c.Installed, kShopGuid)).FName = "Installed name";
            dict.FShops.back()->FIsModified = false;
        }
        const size_t before = dict.FShops.size();
        const std::string textToImport =
            c.Import.Version < 0 ? std::string("{\"meta\":{}}") : exportOf(c.Import.Version);
        const TImportResult r = dict.importCatalogText(textToImport);
        EXPECT_EQ(r.Kind, c.Import.Kind) << c.What;
        if (r.imported()) {
            ASSERT_NE(r.Shop, nullptr);
            EXPECT_EQ(dict.FShops.size(), c.Installed >= 0 ? before : before + 1) << c.What;
            EXPECT_EQ(dict.FShops.back().get(), r.Shop) << c.What;
            EXPECT_EQ(r.Shop->FVersion, c.Import.Version);
            EXPECT_TRUE(r.Shop->FIsModified);
            EXPECT_EQ(dict.findCatalogItem(r.Shop->FItems[0]->FItems[0]->FGUID),
                      r.Shop->FItems[0]->FItems[0].get());
        } else {
            EXPECT_EQ(dict.FShops.size(), before) << c.What;
            if (c.Installed >= 0) {
                EXPECT_FALSE(dict.FShops.back()->FIsModified) << c.What;
            }
        }
        if (r.Kind == TImportResult::TKind::AlreadyInstalled) {
            EXPECT_EQ(r.Message, "The latest catalog for Installed name is already installed.");
        }
    }
    TSV_CatalogDict dict;
    const TImportResult damaged = dict.importCatalogText("{\"shop\":{\"Items\":3}}");
    EXPECT_EQ(damaged.Kind, TImportResult::TKind::Damaged);
    EXPECT_TRUE(dict.FShops.empty());
}

TEST(CatalogImport, AnUpdateKeepsTheLeathersTheUserAdded) {
    TSV_CatalogDict dict;
    TSV_CatalogShop& old = dict.addShop(publishedShop(1, kShopGuid));
    auto mine = std::make_unique<TSV_Catalog>();
    mine->FName = "My swatch";
    const TGuid mineGuid = mine->FGUID;
    dict.addItem(*old.FItems[0], std::move(mine));
    TSV_CatalogGroup& ownBrand = dict.newGroup(old, {"Offcuts", "", ""});
    dict.addItem(ownBrand, std::make_unique<TSV_Catalog>()).FName = "Scrap";

    // Version 2 drops "Dakota" and renames the brand.
    auto v2 = publishedShop(2, kShopGuid);
    v2->FItems[0]->FName = "Classic line";
    v2->FItems[0]->FItems.pop_back();
    const TImportResult r = dict.importCatalogText(exportFileText(*v2, "3.0.2"));
    ASSERT_EQ(r.Kind, TImportResult::TKind::Updated);
    EXPECT_EQ(r.KeptItems, 2);
    ASSERT_EQ(dict.FShops.size(), 1u);
    EXPECT_EQ(itemNames(*r.Shop),
              (std::vector<std::string>{"Classic line/Buttero", "Classic line/My swatch",
                                        "Offcuts/Scrap"}));
    EXPECT_NE(dict.findCatalogItem(mineGuid), nullptr);
    EXPECT_EQ(dict.findCatalogItem(*TGuid::fromString("{00000000-0000-0000-0000-0000000000A2}")),
              nullptr);
}

TEST(CatalogDict, EveryChangeMarksItsShop) {
    using Change = std::function<bool(TSV_CatalogDict&, TSV_CatalogShop&)>;
    struct Case {
        const char* What;
        Change Do;
        bool Marks;
    };
    auto first = [](TSV_CatalogShop& s) -> TSV_Catalog& { return *s.FItems[0]->FItems[0]; };
    const Case cases[] = {
        {"edit shop",
         [](auto& d, auto& s) {
             d.editShop(s, {" New ", "u", "m"});
             return true;
         },
         true},
        {"edit brand",
         [](auto& d, auto& s) {
             d.editGroup(*s.FItems[0], {"B", "", ""});
             return true;
         },
         true},
        {"edit leather",
         [&](auto& d, auto& s) {
             TSV_Catalog values;
             values.FUnitPrice = 12;
             d.editItem(first(s), values);
             return true;
         },
         true},
        {"add brand",
         [](auto& d, auto& s) {
             d.newGroup(s, {"", "", ""});
             return true;
         },
         true},
        {"add leather",
         [](auto& d, auto& s) {
             d.addItem(*s.FItems[0], std::make_unique<TSV_Catalog>());
             return true;
         },
         true},
        {"delete leather",
         [&](auto& d, auto& s) {
             d.deleteCatalog(first(s));
             return true;
         },
         true},
        {"delete brand",
         [](auto& d, auto& s) {
             d.deleteGroup(*s.FItems[0]);
             return true;
         },
         true},
        {"move down", [&](auto& d, auto& s) { return d.moveItem(first(s), 1); }, true},
        {"move up past the top", [&](auto& d, auto& s) { return !d.moveItem(first(s), -1); },
         false},
    };
    for (const Case& c : cases) {
        TSV_CatalogDict dict;
        TSV_CatalogShop& shop = dict.addShop(publishedShop(1, kShopGuid));
        TSV_CatalogShop& other =
            dict.addShop(publishedShop(1, "{21111111-2222-3333-4444-555555555555}"));
        ASSERT_TRUE(c.Do(dict, shop)) << c.What;
        EXPECT_EQ(shop.FIsModified, c.Marks) << c.What;
        EXPECT_FALSE(other.FIsModified) << c.What;
    }
    TSV_CatalogDict dict;
    TSV_CatalogShop& shop = dict.addShop(publishedShop(1, kShopGuid));
    dict.editShop(shop, {"  ", "", ""});
    EXPECT_EQ(shop.FName, "No name");
    ASSERT_TRUE(dict.moveItem(*shop.FItems[0]->FItems[1], -1));
    EXPECT_EQ(itemNames(shop), (std::vector<std::string>{"Classic/Dakota", "Classic/Buttero"}));
}

TEST(CatalogDict, RegistrationKeepsTheFirstLeatherOfAGuid) {
    TSV_CatalogDict dict;
    TSV_CatalogShop& a = dict.addShop(publishedShop(1, kShopGuid));
    TSV_CatalogShop& b = dict.addShop(publishedShop(1, "{21111111-2222-3333-4444-555555555555}"));
    const TGuid guid = a.FItems[0]->FItems[0]->FGUID;
    EXPECT_EQ(dict.findCatalogItem(guid), a.FItems[0]->FItems[0].get());
    auto temp = std::make_unique<TSV_Catalog>();
    temp->FGUID = guid;
    EXPECT_FALSE(dict.addCatalogIfNotRegistered(std::move(temp)));
    auto own = std::make_unique<TSV_Catalog>();
    const TGuid ownGuid = own->FGUID;
    EXPECT_TRUE(dict.addCatalogIfNotRegistered(std::move(own)));
    EXPECT_NE(dict.findCatalogItem(ownGuid), nullptr);
    dict.clearTempCatalogs();
    EXPECT_EQ(dict.findCatalogItem(ownGuid), nullptr);
    // Deleting the first shop leaves the second one's leather of the same GUID found.
    dict.deleteShop(a);
    EXPECT_EQ(dict.findCatalogItem(guid), b.FItems[0]->FItems[0].get());
    EXPECT_EQ(dict.findShop("Tannery"), &b);
    EXPECT_EQ(dict.findShop("21111111-2222-3333-4444-555555555555"), &b);
}

TEST(CatalogFolder, SaveAndLoadFollowTheIndex) {
    TempFolder data;
    const std::string folder = data / "catalogs";
    {
        TSV_CatalogDict dict;
        dict.addShop(publishedShop(2, "{F1111111-2222-3333-4444-555555555555}")).FIsModified = true;
        dict.newShop({"Zed", "", ""});
        dict.saveShops(folder, "3.0.2");
        EXPECT_FALSE(dict.FShops[0]->FIsModified);
        EXPECT_EQ(text(folder + "/shop_index.txt"),
                  dict.FShops[0]->getFileName() + "\r\n" + dict.FShops[1]->getFileName() + "\r\n");
        // Saving again writes only what changed since.
        const std::string before = text(folder + "/" + dict.FShops[0]->getFileName());
        fs::remove(folder + "/" + dict.FShops[1]->getFileName());
        dict.saveShops(folder, "3.0.2");
        EXPECT_FALSE(fs::exists(folder + "/" + dict.FShops[1]->getFileName()));
        EXPECT_EQ(text(folder + "/" + dict.FShops[0]->getFileName()), before);
    }
    // A file the index does not name is loaded after the indexed ones; a damaged one is
    // skipped with its reason.
    sv::writeFileAtomically(
        folder + "/catalog_shop_{00000000-0000-0000-0000-000000000001}.json",
        shopFileText(*publishedShop(1, "{00000000-0000-0000-0000-000000000001}"), "3.0.2"));
    sv::writeFileAtomically(folder + "/CATALOG_SHOP_broken.json", "{\"Shops\":[1]}");
    TSV_CatalogDict dict;
    EXPECT_TRUE(dict.loadShops(folder));
    ASSERT_EQ(dict.FShops.size(), 2u);
    EXPECT_EQ(dict.FShops[0]->FVersion, 2);
    EXPECT_EQ(dict.FShops[1]->FVersion, 1);
    EXPECT_EQ(dict.FLoadErrors.size(), 1u);
}

TEST(CatalogFolder, DeletedShopsStayDeleted) {
    TempFolder data;
    const std::string folder = data / "catalogs";
    constexpr const char* kPublished = "{A1111111-2222-3333-4444-555555555555}";
    // Older versions kept every shop in one file in the data folder.
    sv::writeFileAtomically(data / "catalog_shops.json",
                            oldSingleFile(*publishedShop(3, kPublished)));
    fs::create_directories(folder); // the window makes the folder before it loads
    {
        TSV_CatalogDict dict;
        loadCatalogs(dict, data.str());
        ASSERT_EQ(dict.FShops.size(), 1u);
        EXPECT_FALSE(fs::exists(data / "catalog_shops.json"));
        EXPECT_TRUE(fs::exists(data / "catalog_shops.json.imported"));
        EXPECT_TRUE(fs::exists(folder + "/" + dict.FShops[0]->getFileName()));
        removeShopFile(folder, *dict.FShops[0]);
        dict.deleteShop(*dict.FShops[0]);
        dict.saveShops(folder, "3.0.2");
        EXPECT_EQ(text(folder + "/shop_index.txt"), "");
    }
    // Even with the old file put back, the catalogs folder is in use now.
    fs::copy_file(data / "catalog_shops.json.imported", data / "catalog_shops.json");
    TSV_CatalogDict dict;
    loadCatalogs(dict, data.str());
    EXPECT_TRUE(dict.FShops.empty());
    EXPECT_EQ(dict.FDeletedShops.count(*TGuid::fromString(kPublished)), 1u);
    const std::string versions =
        std::string("latest=30003\ncatalog,") + kPublished + ",9,https://example.com/a.ctlg\n";
    EXPECT_TRUE(dict.catalogUpdatesToFetch(versions).empty());
    // Importing it by hand brings it back and forgets the deletion.
    EXPECT_EQ(dict.importCatalogText(exportOf(4, kPublished)).Kind, TImportResult::TKind::Added);
    EXPECT_TRUE(dict.FDeletedShops.empty());
}

TEST(CatalogVersions, LinesSplitAsCommaText) {
    struct Case {
        const char* Line;
        std::vector<std::string> Fields;
    };
    const Case cases[] = {
        {"catalog,{G},3,https://x/y.ctlg", {"catalog", "{G}", "3", "https://x/y.ctlg"}},
        {"  a b ,c", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"a b\",\"say \"\"hi\"\"\",c", {"a b", "say \"hi\"", "c"}},
        {"latest=30003\r", {"latest=30003"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitVersionFields(c.Line), c.Fields) << c.Line;
}

TEST(CatalogVersions, UpdatesToFetch) {
    TSV_CatalogDict dict;
    dict.addShop(publishedShop(3, "{00000000-0000-0000-0000-0000000000C1}"));
    dict.addShop(publishedShop(3, "{00000000-0000-0000-0000-0000000000C2}"));
    dict.FDeletedShops.insert(*TGuid::fromString("{00000000-0000-0000-0000-0000000000C4}"));
    const std::string versions =
        "latest=30003\n"
        "catalog,{00000000-0000-0000-0000-0000000000C1},4,https://s/c1.ctlg\n" // newer
        "catalog,{00000000-0000-0000-0000-0000000000C2},3,https://s/c2.ctlg\n" // same
        "catalog,{00000000-0000-0000-0000-0000000000C3},x,https://s/c3.ctlg\n" // new, version 0
        "catalog,{00000000-0000-0000-0000-0000000000C4},9,https://s/c4.ctlg\n" // deleted
        "catalog,{00000000-0000-0000-0000-0000000000C5},1,http://s/c5.ctlg\n"  // insecure
        "catalog,{00000000-0000-0000-0000-0000000000C6},1,http://127.0.0.1:8123/c6.ctlg\n"
        "catalog,{00000000-0000-0000-0000-0000000000C7},1\n" // three fields
        "catalog,not-a-guid,1,https://s/c8.ctlg\n"
        "other,{00000000-0000-0000-0000-0000000000C9},1,https://s/c9.ctlg\n";
    const std::vector<TCatalogUpdate> u = dict.catalogUpdatesToFetch(versions);
    ASSERT_EQ(u.size(), 3u);
    EXPECT_EQ(u[0].statusText(), "Updating a shop catalog: Tannery");
    EXPECT_EQ(u[0].Version, 4);
    EXPECT_EQ(u[0].Url, "https://s/c1.ctlg");
    EXPECT_EQ(u[1].statusText(),
              "Importing a shop catalog: {00000000-0000-0000-0000-0000000000C3}");
    EXPECT_EQ(u[1].Version, 0);
    EXPECT_EQ(u[2].Url, "http://127.0.0.1:8123/c6.ctlg");
}

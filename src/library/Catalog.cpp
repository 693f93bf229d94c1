#include "library/Catalog.h"

#include "infra/Picture.h"

#include "files/PictureArchive.h"
#include "files/ProjectFile.h"
#include "files/ValueText.h"
#include "infra/FileIO.h"
#include "infra/JsonWriter.h"
#include "infra/NumberText.h"
#include "infra/Version.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Despite its name the entry holds PNG bytes; every catalog file names it so.
constexpr std::string_view kTextureEntryName = "image.bmp";
// A shop is an object of brands of items: a few levels. Anything deeper is damage.
constexpr int kMaxCatalogNesting = 32;
constexpr size_t kMaxIndexFileBytes = size_t(4) << 20;

std::string joinPath(const std::string& folder, std::string_view name) {
    return (fs::path(folder) / fs::path(std::string(name))).string();
}

bool isFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trimmedName(const std::string& name) {
    std::string t(sv::trimBlanks(name));
    return t.empty() ? std::string("No name") : t;
}

// The lines of a small text file, CR LF or LF, blank lines dropped.
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    const std::string text = sv::readFileBytes(path, kMaxIndexFileBytes);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line(sv::trimBlanks(std::string_view(text).substr(start, end - start)));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// --- writing ---

void writeRealString(sv::TJsonWriter& w, double value) {
    w.string(sv::formatRealText(value));
}

void writeItem(sv::TJsonWriter& w, const TSV_Catalog& item) {
    w.beginObject();
    w.key("Name").string(item.FName);
    w.key("GUID").string(item.FGUID.toString());
    w.key("Category").string(item.FCategory);
    w.key("UnitPrice");
    writeRealString(w, double(item.FUnitPrice));
    w.key("UnitStr").string(item.FUnitStr);
    w.key("URL").string(item.FURL);
    w.key("Memo").string(item.FMemo);
    if (item.hasTexture())
        w.key("zipbmp").string(sv::encodePictureText(item.png(), kTextureEntryName));
    w.key("dpi");
    writeRealString(w, double(item.FImageDPI));
    // Written only where it is true, so a publisher's file carries no trace of it.
    if (item.FUserAdded)
        w.key("UserAdded").boolean(true);
    w.endObject();
}

void writeGroup(sv::TJsonWriter& w, const TSV_CatalogGroup& group) {
    w.beginObject();
    w.key("Name").string(group.FName);
    w.key("GUID").string(group.FGUID.toString());
    w.key("URL").string(group.FURL);
    w.key("Memo").string(group.FMemo);
    w.key("Items").beginArray();
    for (const auto& item : group.FItems)
        writeItem(w, *item);
    w.endArray();
    w.endObject();
}

void writeShop(sv::TJsonWriter& w, const TSV_CatalogShop& shop) {
    w.beginObject();
    w.key("Name").string(shop.FName);
    w.key("GUID").string(shop.FGUID.toString());
    w.key("URL").string(shop.FURL);
    w.key("Memo").string(shop.FMemo);
    w.key("Version").integer(shop.FVersion);
    w.key("Items").beginArray();
    for (const auto& group : shop.FItems)
        writeGroup(w, *group);
    w.endArray();
    w.endObject();
}

void writeMeta(sv::TJsonWriter& w, std::string_view fileType, std::string_view version) {
    w.key("meta").beginObject();
    w.key("file_type").string(fileType);
    w.key("version").string(version);
    w.endObject();
}

// --- reading ---

std::string stringKey(const json& o, const char* key) {
    return sv::optionalKey(o, key, sv::readString, std::string());
}

float dpiOf(const json& o) {
    const float dpi = sv::optionalKey(o, "dpi", sv::readSingle, 0.0f);
    // A file without a resolution (or with none that makes sense) shows the texture as
    // the dialog's default would have.
    return dpi > 0 ? dpi : TSV_Catalog::kDefaultDpi;
}

const json& arrayKey(const json& o, const char* key) {
    static const json empty = json::array();
    const json* a = sv::findKey(o, key);
    if (!a)
        return empty;
    if (!a->is_array())
        throw sv::TKeyError(key, "expected an array, found " + sv::describeJsonValue(*a));
    return *a;
}

void requireObject(const json& o, const char* what) {
    if (!o.is_object())
        throw TCatalogError(std::string(what) + ": expected an object, found " +
                            sv::describeJsonValue(o));
}

std::unique_ptr<TSV_Catalog> readItem(const json& o) {
    requireObject(o, "Leather");
    auto item = std::make_unique<TSV_Catalog>();
    item->FName = stringKey(o, "Name");
    const std::string where = "Leather \"" + item->FName + "\": ";
    try {
        item->FGUID = sv::optionalKey(o, "GUID", sv::readGuid, TGuid::newGuid());
        item->FCategory = sv::optionalKey(o, "Category", sv::readString, std::string("Leather"));
        item->FUnitPrice = sv::optionalKey(o, "UnitPrice", sv::readSingle, 0.0f);
        item->FUnitStr = stringKey(o, "UnitStr");
        item->FURL = stringKey(o, "URL");
        item->FMemo = stringKey(o, "Memo");
        item->FImageDPI = dpiOf(o);
        item->FUserAdded = sv::optionalKey(o, "UserAdded", sv::readBool, false);
        if (const json* zip = sv::findKey(o, "zipbmp")) {
            const std::string text = sv::readString(*zip);
            try {
                item->setTexture(sv::decodePictureText(text));
            } catch (const sv::TPictureArchiveError& e) {
                // An archive of any other shape than one entry is no texture; anything
                // damaged or oversized is an error, so the file is not rewritten without
                // its picture.
                if (e.kind() != sv::TPictureErrorKind::EntryCount)
                    throw TCatalogError(where + "texture: " + e.what());
            }
        }
    } catch (const sv::TKeyError& e) {
        throw TCatalogError(where + e.what());
    } catch (const sv::TValueError& e) {
        throw TCatalogError(where + e.what());
    }
    if (item->FGUID.isEmpty())
        item->FGUID = TGuid::newGuid();
    return item;
}

std::unique_ptr<TSV_CatalogGroup> readGroup(const json& o) {
    requireObject(o, "Brand");
    auto group = std::make_unique<TSV_CatalogGroup>();
    try {
        group->FName = stringKey(o, "Name");
        group->FGUID = sv::optionalKey(o, "GUID", sv::readGuid, TGuid::newGuid());
        group->FURL = stringKey(o, "URL");
        group->FMemo = stringKey(o, "Memo");
        for (const json& item : arrayKey(o, "Items"))
            group->FItems.push_back(readItem(item));
    } catch (const sv::TKeyError& e) {
        throw TCatalogError("Brand \"" + group->FName + "\": " + e.what());
    } catch (const sv::TValueError& e) {
        throw TCatalogError("Brand \"" + group->FName + "\": " + e.what());
    }
    return group;
}

std::unique_ptr<TSV_CatalogShop> readShop(const json& o) {
    requireObject(o, "Shop");
    auto shop = std::make_unique<TSV_CatalogShop>();
    try {
        shop->FName = stringKey(o, "Name");
        shop->FGUID = sv::optionalKey(o, "GUID", sv::readGuid, TGuid::newGuid());
        shop->FURL = stringKey(o, "URL");
        shop->FMemo = stringKey(o, "Memo");
        shop->FVersion = sv::optionalKey(o, "Version", sv::readInt, 0);
        for (const json& group : arrayKey(o, "Items"))
            shop->FItems.push_back(readGroup(group));
    } catch (const sv::TKeyError& e) {
        throw TCatalogError("Shop \"" + shop->FName + "\": " + e.what());
    } catch (const sv::TValueError& e) {
        throw TCatalogError("Shop \"" + shop->FName + "\": " + e.what());
    }
    if (shop->FGUID.isEmpty())
        shop->FGUID = TGuid::newGuid();
    return shop;
}

json parseCatalogJson(std::string_view text) {
    json root;
    try {
        root = sv::parseJsonText(projectTextToUtf8(text), kMaxCatalogNesting);
    } catch (const std::runtime_error& e) {
        // Not JSON, nested too deep, or damaged UTF-16.
        throw TCatalogError(e.what());
    }
    if (!root.is_object())
        throw TCatalogError("The file holds no JSON object.");
    return root;
}

} // namespace

// --- items, brands, shops ---

void TSV_Catalog::setTexture(std::string png) {
    FPng = std::move(png);
    const std::optional<std::pair<int, int>> size = pngPixelSize(FPng);
    FImageWidth = size ? uint32_t(size->first) : 0;
    FImageHeight = size ? uint32_t(size->second) : 0;
}

double TSV_Catalog::textureWidthMm() const {
    return FImageDPI > 0 ? double(FImageWidth) / double(FImageDPI) * 25.4 : 0.0;
}

double TSV_Catalog::textureHeightMm() const {
    return FImageDPI > 0 ? double(FImageHeight) / double(FImageDPI) * 25.4 : 0.0;
}

std::string TSV_CatalogShop::getFileName() const {
    return "catalog_shop_" + FGUID.toString() + ".json";
}

TSV_CatalogGroup* TSV_CatalogShop::groupOf(const TSV_Catalog& item) const {
    for (const auto& g : FItems)
        for (const auto& i : g->FItems)
            if (i.get() == &item)
                return g.get();
    return nullptr;
}

size_t TSV_CatalogShop::itemCount() const {
    size_t n = 0;
    for (const auto& g : FItems)
        n += g->FItems.size();
    return n;
}

// --- file texts ---

std::string shopFileText(const TSV_CatalogShop& shop, std::string_view version) {
    sv::TJsonWriter w(sv::kUtf8Bom);
    w.beginObject();
    writeMeta(w, kCatalogShopsFileType, version);
    w.key("Shops").beginArray();
    writeShop(w, shop);
    w.endArray();
    w.endObject();
    return w.take() + std::string(sv::kCrLf);
}

std::string exportFileText(const TSV_CatalogShop& shop, std::string_view version) {
    sv::TJsonWriter w(sv::kUtf8Bom);
    w.beginObject();
    writeMeta(w, kCatalogExportFileType, version);
    w.key("shop");
    writeShop(w, shop);
    w.endObject();
    return w.take() + std::string(sv::kCrLf);
}

std::string defaultExportFileName(const TSV_CatalogShop& shop) {
    std::string name = shop.FName;
    for (char& c : name)
        if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos ||
            static_cast<unsigned char>(c) < 32)
            c = '_';
    return "sorvik_catalog_" + shop.FGUID.toString() + "_" + name + ".ctlg";
}

std::vector<std::unique_ptr<TSV_CatalogShop>> readShopsText(std::string_view text) {
    const json root = parseCatalogJson(text);
    std::vector<std::unique_ptr<TSV_CatalogShop>> shops;
    try {
        for (const json& shop : arrayKey(root, "Shops"))
            shops.push_back(readShop(shop));
    } catch (const sv::TKeyError& e) {
        throw TCatalogError(e.what());
    }
    return shops;
}

std::unique_ptr<TSV_CatalogShop> readExportText(std::string_view text) {
    const json root = parseCatalogJson(text);
    const json* shop = sv::findKey(root, "shop");
    if (!shop)
        return nullptr;
    return readShop(*shop);
}

// --- versions file ---

std::vector<std::string> splitVersionFields(std::string_view line) {
    // Blanks and control characters separate like commas, but a comma with blanks round
    // it is one separator, and two commas in a row hold an empty field between them.
    auto blank = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
    std::vector<std::string> fields;
    size_t p = 0;
    const size_t n = line.size();
    while (p < n && blank(line[p]))
        ++p;
    while (p < n) {
        std::string field;
        if (line[p] == '"') {
            ++p;
            while (p < n) {
                if (line[p] == '"') {
                    if (p + 1 < n && line[p + 1] == '"') {
                        field += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += line[p++];
            }
        } else {
            while (p < n && !blank(line[p]) && line[p] != ',')
                field += line[p++];
        }
        fields.push_back(std::move(field));
        while (p < n && blank(line[p]))
            ++p;
        if (p < n && line[p] == ',') {
            if (p + 1 == n)
                fields.emplace_back();
            ++p;
            while (p < n && blank(line[p]))
                ++p;
        }
    }
    return fields;
}

std::vector<TCatalogVersionLine> parseCatalogVersionLines(std::string_view versionsText) {
    std::vector<TCatalogVersionLine> out;
    size_t start = 0;
    while (start < versionsText.size()) {
        size_t end = versionsText.find('\n', start);
        if (end == std::string_view::npos)
            end = versionsText.size();
        const std::vector<std::string> f =
            splitVersionFields(versionsText.substr(start, end - start));
        start = end + 1;
        if (f.size() <= 3 || f[0] != "catalog")
            continue;
        const std::optional<TGuid> guid = TGuid::fromString(f[1]);
        if (!guid || guid->isEmpty())
            continue;
        int32_t version = 0;
        if (!sv::parseIntText(f[2], version))
            version = 0;
        out.push_back({*guid, version, f[3]});
    }
    return out;
}

bool isAllowedCatalogUrl(std::string_view url) {
    const std::string u = lower(std::string(url));
    if (u.rfind("https://", 0) == 0)
        return u.size() > 8;
    for (std::string_view local : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:",
                                   "http://localhost/", "http://[::1]:", "http://[::1]/"})
        if (u.rfind(local, 0) == 0)
            return true;
    return false;
}

std::string TCatalogUpdate::statusText() const {
    return ShopName.empty() ? "Importing a shop catalog: " + Guid.toString()
                            : "Updating a shop catalog: " + ShopName;
}

// --- the dictionary ---

TSV_CatalogShop& TSV_CatalogDict::addShop(std::unique_ptr<TSV_CatalogShop> shop) {
    TSV_CatalogShop* s = shop.get();
    if (std::none_of(FShops.begin(), FShops.end(), [s](const auto& x) { return x.get() == s; }))
        FShops.push_back(std::move(shop));
    for (const auto& g : s->FItems)
        for (const auto& i : g->FItems)
            FDict.emplace(i->FGUID, i.get());
    return *s;
}

bool TSV_CatalogDict::addCatalogIfNotRegistered(std::unique_ptr<TSV_Catalog> item) {
    if (!item || FDict.count(item->FGUID))
        return false;
    FDict.emplace(item->FGUID, item.get());
    FTempCatalogs.push_back(std::move(item));
    return true;
}

void TSV_CatalogDict::clearTempCatalogs() {
    FTempCatalogs.clear();
    reindex();
}

void TSV_CatalogDict::reindex() {
    FDict.clear();
    for (const auto& s : FShops)
        for (const auto& g : s->FItems)
            for (const auto& i : g->FItems)
                FDict.emplace(i->FGUID, i.get());
    for (const auto& i : FTempCatalogs)
        FDict.emplace(i->FGUID, i.get());
}

TSV_Catalog* TSV_CatalogDict::findCatalogItem(const TGuid& guid) const {
    auto it = FDict.find(guid);
    return it == FDict.end() ? nullptr : it->second;
}

TSV_CatalogShop* TSV_CatalogDict::findShopByCatalogItem(const TSV_Catalog& item) const {
    for (const auto& s : FShops)
        if (s->groupOf(item))
            return s.get();
    return nullptr;
}

TSV_CatalogShop* TSV_CatalogDict::findShopByGUID(const TGuid& guid) const {
    for (const auto& s : FShops)
        if (s->FGUID == guid)
            return s.get();
    return nullptr;
}

TSV_CatalogShop* TSV_CatalogDict::findShop(std::string_view guidOrName) const {
    if (std::optional<TGuid> g = TGuid::fromString(guidOrName))
        if (TSV_CatalogShop* s = findShopByGUID(*g))
            return s;
    for (const auto& s : FShops)
        if (s->FName == guidOrName)
            return s.get();
    return nullptr;
}

TSV_CatalogShop* TSV_CatalogDict::shopOf(const TSV_CatalogGroup& group) const {
    for (const auto& s : FShops)
        for (const auto& g : s->FItems)
            if (g.get() == &group)
                return s.get();
    return nullptr;
}

void TSV_CatalogDict::markModified(const TSV_Catalog& item) {
    if (TSV_CatalogShop* s = findShopByCatalogItem(item))
        s->FIsModified = true;
}

void TSV_CatalogDict::markModified(const TSV_CatalogGroup& group) {
    if (TSV_CatalogShop* s = shopOf(group))
        s->FIsModified = true;
}

TSV_CatalogShop& TSV_CatalogDict::newShop(const TCatalogInfo& info) {
    auto shop = std::make_unique<TSV_CatalogShop>();
    shop->FName = trimmedName(info.Name);
    shop->FURL = info.URL;
    shop->FMemo = info.Memo;
    shop->FIsModified = true;
    return addShop(std::move(shop));
}

TSV_CatalogGroup& TSV_CatalogDict::newGroup(TSV_CatalogShop& shop, const TCatalogInfo& info) {
    auto group = std::make_unique<TSV_CatalogGroup>();
    group->FName = trimmedName(info.Name);
    group->FURL = info.URL;
    group->FMemo = info.Memo;
    shop.FItems.push_back(std::move(group));
    shop.FIsModified = true;
    return *shop.FItems.back();
}

TSV_Catalog& TSV_CatalogDict::addItem(TSV_CatalogGroup& group, std::unique_ptr<TSV_Catalog> item) {
    item->FUserAdded = true;
    TSV_Catalog& added = *item;
    group.FItems.push_back(std::move(item));
    FDict.emplace(added.FGUID, &added);
    markModified(group);
    return added;
}

void TSV_CatalogDict::editShop(TSV_CatalogShop& shop, const TCatalogInfo& info) {
    shop.FName = trimmedName(info.Name);
    shop.FURL = info.URL;
    shop.FMemo = info.Memo;
    shop.FIsModified = true;
}

void TSV_CatalogDict::editGroup(TSV_CatalogGroup& group, const TCatalogInfo& info) {
    group.FName = trimmedName(info.Name);
    group.FURL = info.URL;
    group.FMemo = info.Memo;
    markModified(group);
}

void TSV_CatalogDict::editItem(TSV_Catalog& item, const TSV_Catalog& values) {
    if (&item == &values) {
        markModified(item);
        return;
    }
    const TGuid guid = item.FGUID;
    const bool userAdded = item.FUserAdded;
    item = values;
    item.FGUID = guid;
    item.FUserAdded = userAdded;
    markModified(item);
}

bool TSV_CatalogDict::moveItem(TSV_Catalog& item, int step) {
    TSV_CatalogShop* shop = findShopByCatalogItem(item);
    if (!shop || (step != -1 && step != 1))
        return false;
    auto& items = shop->groupOf(item)->FItems;
    auto it =
        std::find_if(items.begin(), items.end(), [&](const auto& p) { return p.get() == &item; });
    const auto at = it - items.begin();
    const auto to = at + step;
    if (to < 0 || to >= std::ssize(items))
        return false;
    std::swap(items[size_t(at)], items[size_t(to)]);
    shop->FIsModified = true;
    return true;
}

void TSV_CatalogDict::deleteCatalog(TSV_Catalog& item) {
    TSV_CatalogShop* shop = findShopByCatalogItem(item);
    if (shop) {
        auto& items = shop->groupOf(item)->FItems;
        shop->FIsModified = true;
        std::erase_if(items, [&](const auto& p) { return p.get() == &item; });
    } else {
        std::erase_if(FTempCatalogs, [&](const auto& p) { return p.get() == &item; });
    }
    reindex();
}

void TSV_CatalogDict::deleteGroup(TSV_CatalogGroup& group) {
    if (TSV_CatalogShop* shop = shopOf(group)) {
        shop->FIsModified = true;
        std::erase_if(shop->FItems, [&](const auto& p) { return p.get() == &group; });
        reindex();
    }
}

void TSV_CatalogDict::deleteShop(TSV_CatalogShop& shop) {
    if (shop.FVersion > 0)
        FDeletedShops.insert(shop.FGUID);
    std::erase_if(FShops, [&](const auto& p) { return p.get() == &shop; });
    reindex();
}

// --- import and updates ---

TImportResult TSV_CatalogDict::importCatalogText(std::string_view text) {
    TImportResult r;
    std::unique_ptr<TSV_CatalogShop> shop;
    try {
        shop = readExportText(text);
    } catch (const TCatalogError& e) {
        r.Kind = TImportResult::TKind::Damaged;
        r.Message = std::string("The catalog could not be read: ") + e.what();
        return r;
    }
    if (!shop) {
        r.Kind = TImportResult::TKind::NoShop;
        r.Message = "The file holds no shop catalog.";
        return r;
    }
    r.Kind = TImportResult::TKind::Added;
    TSV_CatalogShop* old = findShopByGUID(shop->FGUID);
    size_t position = FShops.size();
    if (old) {
        if (old->FVersion > 0 && old->FVersion >= shop->FVersion) {
            r.Kind = TImportResult::TKind::AlreadyInstalled;
            r.ShopName = old->FName;
            r.Message = "The latest catalog for " + old->FName + " is already installed.";
            return r;
        }
        r.Kind = old->FVersion > 0 ? TImportResult::TKind::Updated : TImportResult::TKind::Replaced;
        if (r.Kind == TImportResult::TKind::Updated) {
            // The leathers the user added to the published shop, which the publisher
            // cannot know of, stay: in the brand of the same GUID in the new version, or
            // in a copy of their old brand at the end when the new version has none.
            for (const auto& oldGroup : old->FItems)
                for (auto& item : oldGroup->FItems) {
                    if (!item->FUserAdded)
                        continue;
                    bool inNew = false;
                    for (const auto& g : shop->FItems)
                        for (const auto& i : g->FItems)
                            inNew = inNew || i->FGUID == item->FGUID;
                    if (inNew)
                        continue;
                    TSV_CatalogGroup* target = nullptr;
                    for (const auto& g : shop->FItems)
                        if (g->FGUID == oldGroup->FGUID)
                            target = g.get();
                    if (!target) {
                        auto g = std::make_unique<TSV_CatalogGroup>();
                        g->FName = oldGroup->FName;
                        g->FGUID = oldGroup->FGUID;
                        g->FURL = oldGroup->FURL;
                        g->FMemo = oldGroup->FMemo;
                        shop->FItems.push_back(std::move(g));
                        target = shop->FItems.back().get();
                    }
                    target->FItems.push_back(std::move(item));
                    ++r.KeptItems;
                }
        }
        // The new version takes the old one's place in the list.
        for (size_t i = 0; i < FShops.size(); ++i)
            if (FShops[i].get() == old)
                position = i;
        FShops.erase(FShops.begin() + std::ptrdiff_t(position));
    }
    shop->FIsModified = true;
    FDeletedShops.erase(shop->FGUID);
    TSV_CatalogShop* added = shop.get();
    FShops.insert(FShops.begin() + std::ptrdiff_t(position), std::move(shop));
    reindex();
    r.Shop = added;
    return r;
}

std::vector<TCatalogUpdate>
TSV_CatalogDict::catalogUpdatesToFetch(std::string_view versionsText) const {
    std::vector<TCatalogUpdate> out;
    std::set<TGuid> seen;
    for (const TCatalogVersionLine& line : parseCatalogVersionLines(versionsText)) {
        if (!seen.insert(line.Guid).second || FDeletedShops.count(line.Guid) ||
            !isAllowedCatalogUrl(line.Url))
            continue;
        const TSV_CatalogShop* shop = findShopByGUID(line.Guid);
        if (shop && shop->FVersion >= line.Version)
            continue;
        out.push_back({line.Guid, line.Version, line.Url, shop ? shop->FName : std::string()});
    }
    return out;
}

// --- files ---

bool TSV_CatalogDict::loadShop(const std::string& file) {
    if (!isFile(file))
        return false;
    std::vector<std::unique_ptr<TSV_CatalogShop>> shops;
    try {
        shops = readShopsText(sv::readFileBytes(file, kMaxCatalogFileBytes));
    } catch (const std::exception& e) {
        FLoadErrors.push_back(file + ": " + e.what());
        return false;
    }
    for (auto& s : shops)
        addShop(std::move(s));
    return !shops.empty();
}

bool TSV_CatalogDict::loadShops(const std::string& folder) {
    std::vector<std::string> files;
    const std::string index = joinPath(folder, kShopIndexFileName);
    if (isFile(index)) {
        try {
            for (const std::string& name : readLines(index))
                files.push_back(joinPath(folder, fs::path(name).filename().string()));
        } catch (const sv::TFileError& e) {
            FLoadErrors.push_back(index + ": " + e.what());
        }
    }
    std::set<std::string> listed;
    for (const std::string& f : files)
        listed.insert(lower(fs::path(f).filename().string()));
    std::vector<std::string> unlisted;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string l = lower(name);
        if (l.rfind("catalog_shop_", 0) == 0 && l.size() > 5 &&
            l.compare(l.size() - 5, 5, ".json") == 0 && !listed.count(l))
            unlisted.push_back(joinPath(folder, name));
    }
    std::sort(unlisted.begin(), unlisted.end());
    files.insert(files.end(), unlisted.begin(), unlisted.end());

    const std::string deleted = joinPath(folder, kDeletedShopsFileName);
    if (isFile(deleted)) {
        try {
            for (const std::string& line : readLines(deleted))
                if (std::optional<TGuid> g = TGuid::fromString(line))
                    FDeletedShops.insert(*g);
        } catch (const sv::TFileError& e) {
            FLoadErrors.push_back(deleted + ": " + e.what());
        }
    }

    bool any = false;
    std::set<std::string> loaded;
    for (const std::string& f : files)
        if (loaded.insert(lower(fs::path(f).filename().string())).second)
            any = loadShop(f) || any;
    return any;
}

void TSV_CatalogDict::saveShops(const std::string& folder, std::string_view version) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string firstError;
    std::string index;
    for (const auto& shop : FShops) {
        index += shop->getFileName() + std::string(sv::kCrLf);
        if (!shop->FIsModified)
            continue;
        try {
            sv::writeFileAtomically(joinPath(folder, shop->getFileName()),
                                    shopFileText(*shop, version));
            shop->FIsModified = false;
        } catch (const sv::TFileError& e) {
            if (firstError.empty())
                firstError = e.what();
        }
    }
    auto write = [&](std::string_view name, const std::string& text) {
        try {
            sv::writeFileAtomically(joinPath(folder, name), text);
        } catch (const sv::TFileError& e) {
            if (firstError.empty())
                firstError = e.what();
        }
    };
    write(kShopIndexFileName, index);
    const std::string deletedPath = joinPath(folder, kDeletedShopsFileName);
    if (!FDeletedShops.empty() || isFile(deletedPath)) {
        std::string deleted;
        for (const TGuid& g : FDeletedShops)
            deleted += g.toString() + std::string(sv::kCrLf);
        write(kDeletedShopsFileName, deleted);
    }
    if (!firstError.empty())
        throw sv::TFileError(firstError);
}

std::string catalogFolderOf(const std::string& dataFolder) {
    return joinPath(dataFolder, "catalogs");
}

void loadCatalogs(TSV_CatalogDict& dict, const std::string& dataFolder) {
    const std::string folder = catalogFolderOf(dataFolder);
    bool used = isFile(joinPath(folder, kShopIndexFileName));
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !used && !ec && it != end; it.increment(ec)) {
        const std::string l = lower(it->path().filename().string());
        used = l.rfind("catalog_shop_", 0) == 0;
    }
    const std::string old = joinPath(dataFolder, kOldCatalogFileName);
    if (used || !isFile(old)) {
        dict.loadShops(folder);
        return;
    }
    // The first start after the move to one file per shop: the shops move over now, and
    // the old file is retired only once they are safely written.
    if (!dict.loadShop(old))
        return;
    for (const auto& s : dict.FShops)
        s->FIsModified = true;
    dict.saveShops(folder, sv::kProductVersion);
    fs::rename(old, joinPath(dataFolder, kRetiredOldCatalogFileName), ec);
    if (ec)
        throw sv::TFileError("Cannot rename " + old + ": " + ec.message());
}

void removeShopFile(const std::string& folder, const TSV_CatalogShop& shop) {
    std::error_code ec;
    fs::remove(joinPath(folder, shop.getFileName()), ec);
    if (ec)
        throw sv::TFileError("Cannot delete " + joinPath(folder, shop.getFileName()) + ": " +
                             ec.message());
}

#pragma once

#include "infra/Guid.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The leather catalog: the shops a maker buys from, the brands (leather lines) each shop
// sells and the leathers themselves, each with a photographed texture at a known
// resolution so that a pattern piece can be filled with it at true size. One file per
// shop lives in the folder "catalogs" of the data folder; a shop travels between users
// as a ".ctlg" export, and published shops are kept up to date from the versions file.
//
// The model knows nothing of widgets or picture decoding: a texture is kept as its PNG
// bytes (what the files hold), and the window decodes it when it paints.

class TCatalogError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Name, address and note: what the shop and brand dialogs edit.
struct TCatalogInfo {
    std::string Name;
    std::string URL;
    std::string Memo;
};

// One leather.
class TSV_Catalog {
public:
    static constexpr float kDefaultDpi = 300;

    std::string FCategory = "Leather";
    float FUnitPrice = 0; // 0: no price
    std::string FName;
    std::string FURL;
    std::string FShop; // kept as read, not used
    std::string FMemo;
    TGuid FGUID = TGuid::newGuid();
    std::string FUnitStr; // what the price is for ("per sq ft")
    float FImageDPI = kDefaultDpi;
    // Added by this user (not by the shop's publisher): kept when a newer published
    // version of the shop replaces the rest.
    bool FUserAdded = false;

    bool hasTexture() const { return !FPng.empty(); }
    // The texture as PNG bytes; empty without one.
    const std::string& png() const { return FPng; }
    // Pixel size from the PNG header; 0 when the bytes declare none.
    uint32_t imageWidth() const { return FImageWidth; }
    uint32_t imageHeight() const { return FImageHeight; }
    void setTexture(std::string png);
    void clearTexture() { setTexture({}); }

    // The texture's size in millimetres at its DPI (0 without a known pixel size).
    double textureWidthMm() const;
    double textureHeightMm() const;

    // An independent copy with the same GUID.
    std::unique_ptr<TSV_Catalog> clone() const { return std::make_unique<TSV_Catalog>(*this); }

private:
    std::string FPng;
    uint32_t FImageWidth = 0;
    uint32_t FImageHeight = 0;
};

// A brand: owns its leathers, in display order.
class TSV_CatalogGroup {
public:
    std::vector<std::unique_ptr<TSV_Catalog>> FItems;
    std::string FName;
    TGuid FGUID = TGuid::newGuid();
    std::string FURL;
    std::string FMemo;
};

// A shop: owns its brands.
class TSV_CatalogShop {
public:
    std::vector<std::unique_ptr<TSV_CatalogGroup>> FItems;
    std::string FName;
    TGuid FGUID = TGuid::newGuid();
    std::string FURL;
    std::string FMemo;
    int32_t FVersion = 0; // of a published catalog; 0 for the user's own shops
    bool FIsModified = false;

    // "catalog_shop_{GUID}.json"
    std::string getFileName() const;
    // The brand holding `item`, nullptr when none of this shop's does.
    TSV_CatalogGroup* groupOf(const TSV_Catalog& item) const;
    size_t itemCount() const;
};

// --- files ---

inline constexpr std::string_view kCatalogShopsFileType = "Sorvik_CatalogShops";
inline constexpr std::string_view kCatalogExportFileType = "Sorvik_Catalog_Data";
inline constexpr std::string_view kShopIndexFileName = "shop_index.txt";
// The published shops the user deleted, one GUID a line: the updater leaves them alone.
inline constexpr std::string_view kDeletedShopsFileName = "deleted_shops.txt";
// The single file older versions kept every shop in, directly in the data folder, and
// the name it is given once its shops live in the catalogs folder.
inline constexpr std::string_view kOldCatalogFileName = "catalog_shops.json";
inline constexpr std::string_view kRetiredOldCatalogFileName = "catalog_shops.json.imported";
// A ".ctlg" export or a shop file larger than this is refused rather than parsed.
inline constexpr size_t kMaxCatalogFileBytes = size_t(512) << 20;

// The shop file: BOM, {"meta":{"file_type":"Sorvik_CatalogShops","version":V},"Shops":[shop]}.
std::string shopFileText(const TSV_CatalogShop& shop, std::string_view version);
// The ".ctlg" export: BOM, {"meta":{"file_type":"Sorvik_Catalog_Data","version":V},"shop":shop}.
std::string exportFileText(const TSV_CatalogShop& shop, std::string_view version);
// "sorvik_catalog_{GUID}_NAME.ctlg", with the characters no file name may hold replaced.
std::string defaultExportFileName(const TSV_CatalogShop& shop);

// The shops of a text holding {"Shops":[...]} (a shop file or the older single file).
// Throws TCatalogError with the reason when the text is no such JSON or a value is
// damaged; a text without "Shops" gives none.
std::vector<std::unique_ptr<TSV_CatalogShop>> readShopsText(std::string_view text);
// The shop of an export; nullptr when the JSON has no "shop". Throws TCatalogError.
std::unique_ptr<TSV_CatalogShop> readExportText(std::string_view text);

// --- the versions file's catalog lines ---

// One line: "catalog,{GUID},VERSION,URL".
struct TCatalogVersionLine {
    TGuid Guid;
    int32_t Version = 0;
    std::string Url;
};
// The fields of one line: split at commas and blanks, double quotes group (a doubled
// quote inside stands for one), empty fields between two commas kept.
std::vector<std::string> splitVersionFields(std::string_view line);
// Every line with more than three fields whose first is "catalog" and whose second is a
// GUID; a version that is not a whole number reads as 0.
std::vector<TCatalogVersionLine> parseCatalogVersionLines(std::string_view versionsText);
// Only secure addresses are fetched, and plain HTTP on this machine (a local test server).
bool isAllowedCatalogUrl(std::string_view url);

// A published shop to download and hand to importCatalogText.
struct TCatalogUpdate {
    TGuid Guid;
    int32_t Version = 0;
    std::string Url;
    std::string ShopName; // the installed shop's name; empty for a shop not yet installed
    // "Updating a shop catalog: NAME" or "Importing a shop catalog: {GUID}".
    std::string statusText() const;
};

// What importCatalogText did.
struct TImportResult {
    enum class TKind {
        Added,            // a shop not installed before
        Replaced,         // the user's own shop (version 0) of that GUID, replaced whole
        Updated,          // a newer published version; the user's own leathers kept
        AlreadyInstalled, // refused: the installed published version is not older
        NoShop,           // refused: the text holds no "shop"
        Damaged           // refused: the text does not read
    };
    TKind Kind = TKind::NoShop;
    std::string Message;             // for the refusals: what to tell the user
    TSV_CatalogShop* Shop = nullptr; // the shop now installed
    int KeptItems = 0;               // Updated: leathers carried over from the old version
    std::string ShopName;            // AlreadyInstalled: the installed shop's name
    bool imported() const {
        return Kind == TKind::Added || Kind == TKind::Replaced || Kind == TKind::Updated;
    }
};

// --- the catalog ---

// Every shop, and the leathers by GUID for the painter and the assigning command.
class TSV_CatalogDict {
public:
    std::vector<std::unique_ptr<TSV_CatalogShop>> FShops;
    // Leathers known only from a loaded project.
    std::vector<std::unique_ptr<TSV_Catalog>> FTempCatalogs;
    // GUIDs of published shops (version above 0) the user deleted.
    std::set<TGuid> FDeletedShops;
    // Why files were skipped while loading.
    std::vector<std::string> FLoadErrors;

    TSV_CatalogDict() = default;
    TSV_CatalogDict(const TSV_CatalogDict&) = delete;
    TSV_CatalogDict& operator=(const TSV_CatalogDict&) = delete;

    // Appends the shop (unless it is already there) and registers every leather whose
    // GUID is not registered yet: an earlier leather of the same GUID wins.
    TSV_CatalogShop& addShop(std::unique_ptr<TSV_CatalogShop> shop);
    // Registers a leather a project carries when its GUID is unknown; the dictionary
    // keeps it until clearTempCatalogs. True when it was registered.
    bool addCatalogIfNotRegistered(std::unique_ptr<TSV_Catalog> item);
    void clearTempCatalogs();

    TSV_Catalog* findCatalogItem(const TGuid& guid) const;
    TSV_CatalogShop* findShopByCatalogItem(const TSV_Catalog& item) const;
    TSV_CatalogShop* findShopByGUID(const TGuid& guid) const;
    // By GUID text (braces optional), else the first shop of that name.
    TSV_CatalogShop* findShop(std::string_view guidOrName) const;
    size_t registeredCount() const { return FDict.size(); }

    // --- changes; each marks the shop it touches modified ---
    // A new user shop at the end; the name trimmed, "No name" when empty.
    TSV_CatalogShop& newShop(const TCatalogInfo& info);
    TSV_CatalogGroup& newGroup(TSV_CatalogShop& shop, const TCatalogInfo& info);
    // Appends a leather the user made to the brand and registers it.
    TSV_Catalog& addItem(TSV_CatalogGroup& group, std::unique_ptr<TSV_Catalog> item);
    void editShop(TSV_CatalogShop& shop, const TCatalogInfo& info);
    void editGroup(TSV_CatalogGroup& group, const TCatalogInfo& info);
    // Takes every value of `values` but the GUID and the user-added mark.
    void editItem(TSV_Catalog& item, const TSV_Catalog& values);
    // One place up (-1) or down (+1) within its brand; false at either end.
    bool moveItem(TSV_Catalog& item, int step);
    // Unregisters and frees the leather.
    void deleteCatalog(TSV_Catalog& item);
    // Unregisters the brand's leathers and frees the brand.
    void deleteGroup(TSV_CatalogGroup& group);
    // Unregisters and frees the shop; a published one is remembered in FDeletedShops.
    // Its file is the caller's (removeShopFile).
    void deleteShop(TSV_CatalogShop& shop);
    void markModified(const TSV_Catalog& item);
    void markModified(const TSV_CatalogGroup& group);

    // The text of a shop export (the import command and the updater). A published shop
    // whose installed version is not older is refused; the user's own shop of that GUID
    // is replaced whole; a newer published version replaces the installed one but keeps
    // the leathers the user added to it that the new version lacks, in their brand of
    // the new version (the brand is carried over when the new version dropped it).
    TImportResult importCatalogText(std::string_view text);
    // The shops of the versions file to download: not installed, or installed at a lower
    // version; never one the user deleted, never over an address that is not allowed.
    std::vector<TCatalogUpdate> catalogUpdatesToFetch(std::string_view versionsText) const;

    // --- files ---
    // The shops of one file ({"Shops":[...]}); true when it held at least one. A missing
    // file is no error; a damaged one is skipped with its reason in FLoadErrors.
    bool loadShop(const std::string& file);
    // The files of shop_index.txt in order, then every other "catalog_shop_*.json" of the
    // folder (names compared without regard to case), and the deleted shops' list.
    bool loadShops(const std::string& folder);
    // Writes every modified shop's file, then shop_index.txt (one file name a line, every
    // shop, empty when there are none) and the deleted shops' list. Throws sv::TFileError
    // after trying every file when one could not be written; the shops whose files were
    // written are no longer marked modified.
    void saveShops(const std::string& folder, std::string_view version);

private:
    void reindex();
    TSV_CatalogShop* shopOf(const TSV_CatalogGroup& group) const;
    std::map<TGuid, TSV_Catalog*> FDict;
};

// The same two as free functions, for the updater.
inline std::vector<TCatalogUpdate> catalogUpdatesToFetch(const TSV_CatalogDict& dict,
                                                         std::string_view versionsText) {
    return dict.catalogUpdatesToFetch(versionsText);
}
inline TImportResult importCatalogText(TSV_CatalogDict& dict, std::string_view text) {
    return dict.importCatalogText(text);
}

// Start-up: the shops of "catalogs" in `dataFolder`. The older single file
// "catalog_shops.json" is read only while the catalogs folder holds neither an index
// nor a shop file (it was never used); its shops are written into the folder at once
// and the old file is renamed to "catalog_shops.json.imported", so deleting every shop
// later never brings them back. Throws sv::TFileError when that move fails.
void loadCatalogs(TSV_CatalogDict& dict, const std::string& dataFolder);
std::string catalogFolderOf(const std::string& dataFolder);
// Removes the file of a shop from `folder`; a missing file is fine. Throws sv::TFileError.
void removeShopFile(const std::string& folder, const TSV_CatalogShop& shop);

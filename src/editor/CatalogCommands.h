#pragma once

#include "editor/PaintOptions.h"
#include "library/Catalog.h"

#include <map>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TCommandTable;
class TEdit;
class TShapeList;
class TSV_Editor;
class TSV_Path;

// The leather catalog as the session uses it: opened from the data folder at start-up,
// its changed shops written at the end, leathers given to closed outlines, the leather
// picture turned, and shops imported and exported. The catalog panel shows the model and
// calls the operations below for every change, so each change marks its shop and is
// written at exit; sorvik-cli reaches the same code.
class TCatalogCommands {
public:
    explicit TCatalogCommands(TSV_Editor& ed);

    TSV_CatalogDict& dict() { return FDict; }
    // The folder "catalogs" of the data folder; empty until open.
    const std::string& folder() const { return FFolder; }
    bool isOpen() const { return !FFolder.empty(); }

    // Loads the shops of `dataFolder` (moving an older single catalog file over once).
    // A file that could not be read is reported on the status line and left alone.
    void open(const std::string& dataFolder);
    // Writes the changed shops, the index and the list of deleted published shops, as
    // the program ends. False, with the reason shown, when a file could not be written.
    bool save();

    // The shop the panel shows; export takes it. Empty: none.
    TGuid FSelectedShop;
    TSV_CatalogShop* selectedShop() const { return FDict.findShopByGUID(FSelectedShop); }

    // --- the panel's changes (each marks its shop modified) ---
    TSV_CatalogShop& addShop(const TCatalogInfo& info);
    // Nullptr with "Please make a shop first." without a shop.
    TSV_CatalogGroup* addBrand(TSV_CatalogShop* shop, const TCatalogInfo& info);
    // A leather the user made, appended to the brand and registered. Refused with
    // "Please make a shop first." or "Please make a brand first."
    TSV_Catalog* addLeather(TSV_CatalogShop* shop, TSV_CatalogGroup* brand,
                            std::unique_ptr<TSV_Catalog> item);
    void editShop(TSV_CatalogShop& shop, const TCatalogInfo& info);
    void editBrand(TSV_CatalogGroup& brand, const TCatalogInfo& info);
    void editLeather(TSV_Catalog& item, const TSV_Catalog& values);
    bool moveLeather(TSV_Catalog& item, int step);
    // These do not ask; the panel confirms first ("deleteCatalog", "deleteLeather").
    // A deleted shop's file goes at once, so it cannot come back at the next start.
    bool deleteShop(TSV_CatalogShop& shop);
    void deleteBrand(TSV_CatalogGroup& brand);
    void deleteLeather(TSV_Catalog& item);

    // --- the drawing ---
    // Clicking a leather swatch: the selected closed templates take the leather (turn 0,
    // scale 1); when none does, each selected line, curve, arc or ellipse whose closed
    // loop is found becomes part of a new closed template with the leather (an ellipse
    // is a loop by itself). One undo step. An empty GUID takes the leather off. False,
    // with "ShapesNotClosed" when a shape was not closed, when nothing changed.
    bool assignLeather(const TGuid& guid);
    // "Simulate with leather picture": the selected loops become closed templates (the
    // drawn shapes stay; in mandala mode each template is a set with a copy in every
    // section), then the leather simulator tool is chosen.
    bool simulateWithLeatherPicture();
    // "Rotate leather image 90 degrees clockwise": every selected shape with a leather.
    bool rotateLeatherImage();

    // --- files ---
    // The text of a shop export, as the import command and the updater give it; the
    // refusals are shown. Nothing changes on a refusal.
    TImportResult importCatalogText(std::string_view text);
    TImportResult importCatalogFile(const std::string& path);
    // "Import leather and tool catalog data": asks for the file.
    void importCatalog();
    // Writes the export of `shop` to `path`. Throws sv::TFileError.
    void exportCatalogTo(const TSV_CatalogShop& shop, const std::string& path) const;
    // "Export leather and tool catalog data": the selected shop, to a file asked for.
    bool exportCatalog();

    void registerActions(TCommandTable& a);

    // The picture the painter fills a shape of this leather with; nullptr without a
    // leather of that GUID or without a picture. Kept until the leather's picture changes.
    const TLeatherTexture* leatherTexture(const TGuid& guid);

private:
    void changed();
    // A template just joined from a loop, added selected on the active layer; in mandala
    // mode as a set with a copy in every section.
    void addTemplate(TEdit& edit, std::unique_ptr<TSV_Path> path);

    TSV_Editor& FEd;
    TSV_CatalogDict FDict;
    std::string FFolder;
    struct TCachedTexture {
        const std::string* Bytes = nullptr; // the leather's picture the entry was made from
        size_t Size = 0;
        TLeatherTexture Texture;
    };
    std::map<TGuid, TCachedTexture> FTextures;
};

// The closed loop of drawn lines, curves, arcs and ellipses `shape` lies on: at every end
// exactly two of them meet. Empty for any other shape, for a loop with a branch, and for
// a lone ellipse (it has no other shape to meet).
std::vector<TSV_Path*> findClosedLoop(const TShapeList& doc, TSV_Path& shape);

#include "editor/CatalogCommands.h"

#include "document/ConnectedPaths.h"
#include "editor/CanvasInput.h"
#include "editor/CommandTable.h"
#include "editor/Edit.h"
#include "editor/Mandala.h"
#include "editor/SV_Editor.h"
#include "infra/FileIO.h"
#include "infra/Version.h"

#include <algorithm>
#include <deque>
#include <set>

namespace {

// Ends closer than this are one corner of a loop; joining the loop into one outline
// bridges far larger gaps, so a loop found here always joins closed.
constexpr float kLoopEndTolMm = 0.02f;

bool isLoopType(const TSV_Path& s) {
    return (s.isType(TSV_Path::kLine) || s.isType(TSV_Path::kBezier) || s.isType(TSV_Path::kArc) ||
            s.isType(TSV_Path::kEllipse)) &&
           !s.FIsDimensionLine;
}

bool isClosedTemplate(const TSV_Path& s) {
    return s.isType(TSV_Path::kOther) && s.fillPath();
}

void giveLeather(TSV_Path& s, const TGuid& guid) {
    s.FCatalogGUID = guid;
    s.FCatalogRotation = 0;
    s.FCatalogScale = TPointF(1, 1);
}

// The selection lists one member of a mandala set for the whole set: the set is deselected
// as one.
void deselectWithSet(const TShapeList& doc, TSV_Path& s) {
    s.FSelected = false;
    if (s.FMandalaID != 0)
        for (const auto& m : doc.shapes())
            if (m->FMandalaID == s.FMandalaID)
                m->FSelected = false;
}

// A loop of mandala members has its copies in the other sections, and so will the template
// made of it: a loop whose every member belongs to a set already used makes no second set.
bool loopOfDoneSets(const std::vector<TSV_Path*>& loop, std::set<int32_t>& doneSets) {
    for (const TSV_Path* s : loop)
        if (s->FMandalaID <= 0)
            return false;
    bool allDone = true;
    for (const TSV_Path* s : loop)
        allDone = doneSets.count(s->FMandalaID) && allDone;
    if (!allDone)
        for (const TSV_Path* s : loop)
            doneSets.insert(s->FMandalaID);
    return allDone;
}

} // namespace

std::vector<TSV_Path*> findClosedLoop(const TShapeList& doc, TSV_Path& shape) {
    if (!isLoopType(shape))
        return {};
    std::vector<TSV_Path*> loop{&shape};
    std::deque<TPointF> queue{shape.FStartPt, shape.FEndPt};
    auto endsAt = [](const TSV_Path& s, TPointF p) {
        return isSamePoint(s.FStartPt, p, kLoopEndTolMm) || isSamePoint(s.FEndPt, p, kLoopEndTolMm);
    };
    while (!queue.empty()) {
        const TPointF p = queue.front();
        queue.pop_front();
        std::vector<TSV_Path*> meeting;
        for (const auto& s : doc.shapes())
            if (isLoopType(*s) && endsAt(*s, p))
                meeting.push_back(s.get());
        // A loose end, or a branch where three or more meet: no loop.
        if (meeting.size() != 2)
            return {};
        for (TSV_Path* s : meeting) {
            if (std::find(loop.begin(), loop.end(), s) != loop.end())
                continue;
            loop.push_back(s);
            for (TPointF end : {s->FStartPt, s->FEndPt})
                if (!isSamePoint(end, p, kLoopEndTolMm))
                    queue.push_back(end);
        }
    }
    return loop;
}

TCatalogCommands::TCatalogCommands(TSV_Editor& ed) : FEd(ed) {}

void TCatalogCommands::addTemplate(TEdit& edit, std::unique_ptr<TSV_Path> path) {
    // In mandala mode the template is repeated in every section, like anything drawn.
    TMandalaCommands& mandala = FEd.mandala();
    if (mandala.isOn()) {
        path->FMandalaID = 0;
        mandala.makeSet(edit, std::shared_ptr<TSV_Path>(std::move(path)), true);
        return;
    }
    path->FSelected = true;
    edit.add(std::shared_ptr<TSV_Path>(std::move(path)), FEd.FActiveLayer);
}

void TCatalogCommands::changed() {
    FEd.view().catalogChanged();
    FEd.commandStatesChanged();
}

// --- start and end ---

void TCatalogCommands::open(const std::string& dataFolder) {
    if (dataFolder.empty())
        return;
    FFolder = catalogFolderOf(dataFolder);
    try {
        loadCatalogs(FDict, dataFolder);
    } catch (const sv::TFileError& e) {
        // The shops were read and are written again at exit; the old file stays where
        // it is and is moved over again next time.
        FEd.prompts().setStatusText(std::string("Leather catalog: ") + e.what());
    }
    for (const std::string& e : FDict.FLoadErrors)
        FEd.prompts().setStatusText("Leather catalog skipped " + e);
    if (!FDict.FShops.empty())
        FSelectedShop = FDict.FShops.front()->FGUID;
    changed();
}

bool TCatalogCommands::save() {
    if (!isOpen())
        return true;
    try {
        FDict.saveShops(FFolder, sv::kProductVersion);
    } catch (const sv::TFileError& e) {
        FEd.showError("", e.what());
        return false;
    }
    return true;
}

// --- the panel's changes ---

TSV_CatalogShop& TCatalogCommands::addShop(const TCatalogInfo& info) {
    TSV_CatalogShop& shop = FDict.newShop(info);
    FSelectedShop = shop.FGUID;
    changed();
    return shop;
}

TSV_CatalogGroup* TCatalogCommands::addBrand(TSV_CatalogShop* shop, const TCatalogInfo& info) {
    if (!shop) {
        FEd.showError("catalogMakeShopFirst", "Please make a shop first.");
        return nullptr;
    }
    TSV_CatalogGroup& brand = FDict.newGroup(*shop, info);
    changed();
    return &brand;
}

TSV_Catalog* TCatalogCommands::addLeather(TSV_CatalogShop* shop, TSV_CatalogGroup* brand,
                                          std::unique_ptr<TSV_Catalog> item) {
    if (!shop) {
        FEd.showError("catalogMakeShopFirst", "Please make a shop first.");
        return nullptr;
    }
    if (!brand || shop->FItems.empty()) {
        FEd.showError("catalogMakeBrandFirst", "Please make a brand first.");
        return nullptr;
    }
    TSV_Catalog& added = FDict.addItem(*brand, std::move(item));
    changed();
    return &added;
}

void TCatalogCommands::editShop(TSV_CatalogShop& shop, const TCatalogInfo& info) {
    FDict.editShop(shop, info);
    changed();
}

void TCatalogCommands::editBrand(TSV_CatalogGroup& brand, const TCatalogInfo& info) {
    FDict.editGroup(brand, info);
    changed();
}

void TCatalogCommands::editLeather(TSV_Catalog& item, const TSV_Catalog& values) {
    FDict.editItem(item, values);
    changed();
    FEd.view().repaintCanvas(); // a new texture or resolution shows at once
}

bool TCatalogCommands::moveLeather(TSV_Catalog& item, int step) {
    if (!FDict.moveItem(item, step))
        return false;
    changed();
    return true;
}

bool TCatalogCommands::deleteShop(TSV_CatalogShop& shop) {
    if (isOpen()) {
        try {
            removeShopFile(FFolder, shop);
        } catch (const sv::TFileError& e) {
            FEd.showError("", e.what());
            return false;
        }
    }
    const bool wasSelected = shop.FGUID == FSelectedShop;
    size_t at = 0;
    while (at < FDict.FShops.size() && FDict.FShops[at].get() != &shop)
        ++at;
    FDict.deleteShop(shop);
    if (wasSelected) {
        // The neighbour takes its place in the panel.
        FSelectedShop = TGuid::empty();
        if (!FDict.FShops.empty())
            FSelectedShop = FDict.FShops[std::min(at, FDict.FShops.size() - 1)]->FGUID;
    }
    changed();
    FEd.view().repaintCanvas();
    return true;
}

void TCatalogCommands::deleteBrand(TSV_CatalogGroup& brand) {
    FDict.deleteGroup(brand);
    changed();
    FEd.view().repaintCanvas();
}

void TCatalogCommands::deleteLeather(TSV_Catalog& item) {
    FDict.deleteCatalog(item);
    changed();
    FEd.view().repaintCanvas();
}

// --- the drawing ---

bool TCatalogCommands::assignLeather(const TGuid& guid) {
    TEdit edit(FEd);
    bool anyChanged = false;
    const std::vector<TSV_Path*> selected = FEd.selectedShapes();
    for (TSV_Path* s : selected)
        if (isClosedTemplate(*s) && s->FCatalogGUID != guid) {
            giveLeather(edit.touch(*s), guid);
            anyChanged = true;
        }
    bool notClosed = false;
    // Nothing to take it off from the drawn shapes: only templates carry a leather.
    if (!anyChanged && !guid.isEmpty()) {
        const bool mandalaOn = FEd.mandala().isOn();
        std::set<int32_t> doneSets;
        std::set<const TSV_Path*> handled;
        for (TSV_Path* s : selected) {
            if (handled.count(s) || !isLoopType(*s))
                continue;
            std::vector<TSV_Path*> loop = s->isType(TSV_Path::kEllipse)
                                              ? std::vector<TSV_Path*>{s}
                                              : findClosedLoop(FEd.PathList, *s);
            if (loop.empty()) {
                notClosed = true;
                continue;
            }
            if (mandalaOn && loopOfDoneSets(loop, doneSets)) {
                for (TSV_Path* member : loop) {
                    handled.insert(member);
                    deselectWithSet(FEd.PathList, *member);
                }
                continue;
            }
            std::unique_ptr<TSV_Path> path;
            try {
                path = joinShapesToPath(loop, false, true, FEd.FPallet.currentLineValues(),
                                        [this] { return FEd.nextId(); });
            } catch (const TPathTextError& e) {
                FEd.showError("", e.what());
                return false;
            }
            if (!path || !path->fillPath()) {
                notClosed = true;
                continue;
            }
            for (TSV_Path* member : loop) {
                handled.insert(member);
                deselectWithSet(FEd.PathList, *member);
            }
            giveLeather(*path, guid);
            addTemplate(edit, std::move(path));
            anyChanged = true;
        }
    }
    if (!anyChanged) {
        if (notClosed)
            FEd.showError("ShapesNotClosed", "To simulate with leather picture, selected "
                                             "shapes need to be closed (looped).");
        return false;
    }
    edit.commit();
    FEd.selectedShapes(); // the selection's count follows the new templates
    FEd.commandStatesChanged();
    return true;
}

bool TCatalogCommands::simulateWithLeatherPicture() {
    const std::vector<TSV_Path*> selected = FEd.selectedShapes();
    for (TSV_Path* s : selected)
        deselectWithSet(FEd.PathList, *s);
    TEdit edit(FEd);
    bool added = false;
    const bool mandalaOn = FEd.mandala().isOn();
    std::set<int32_t> doneSets;
    std::set<const TSV_Path*> handled;
    for (TSV_Path* s : selected) {
        if (s->isType(TSV_Path::kOther) || handled.count(s))
            continue;
        std::vector<TSV_Path*> loop = findClosedLoop(FEd.PathList, *s);
        if (loop.empty())
            continue;
        if (mandalaOn && loopOfDoneSets(loop, doneSets)) {
            handled.insert(loop.begin(), loop.end());
            continue;
        }
        std::unique_ptr<TSV_Path> path;
        try {
            path = joinShapesToPath(loop, false, true, FEd.FPallet.currentLineValues(),
                                    [this] { return FEd.nextId(); });
        } catch (const TPathTextError& e) {
            FEd.showError("", e.what());
            return false;
        }
        handled.insert(loop.begin(), loop.end());
        if (!path)
            continue;
        addTemplate(edit, std::move(path));
        added = true;
    }
    if (added)
        edit.commit();
    else
        edit.cancel();
    FEd.input().selectTool(TToolKind::LeatherSimulator);
    FEd.selectedShapes();
    FEd.view().repaintCanvas();
    FEd.commandStatesChanged();
    return added;
}

bool TCatalogCommands::rotateLeatherImage() {
    TEdit edit(FEd);
    bool any = false;
    for (TSV_Path* s : FEd.selectedShapes()) {
        if (s->FCatalogGUID.isEmpty())
            continue;
        TSV_Path& t = edit.touch(*s);
        t.FCatalogRotation += 90;
        if (t.FCatalogRotation >= 360)
            t.FCatalogRotation -= 360;
        any = true;
    }
    if (!any)
        return false;
    edit.commit();
    return true;
}

// --- files ---

TImportResult TCatalogCommands::importCatalogText(std::string_view text) {
    TImportResult r = FDict.importCatalogText(text);
    switch (r.Kind) {
    case TImportResult::TKind::AlreadyInstalled:
        FEd.showError("", FEd.text("catalogLatestFor", "The latest catalog for ") + r.ShopName +
                              FEd.text("catalogAlreadyInstalled", " is already installed."));
        break;
    case TImportResult::TKind::NoShop:
        FEd.showError("catalogNoShop", "The file holds no shop catalog.");
        break;
    case TImportResult::TKind::Damaged:
        FEd.showError("", r.Message);
        break;
    default:
        if (!FDict.FShops.empty())
            FSelectedShop = FDict.FShops.front()->FGUID;
        changed();
        FEd.view().repaintCanvas();
        break;
    }
    return r;
}

TImportResult TCatalogCommands::importCatalogFile(const std::string& path) {
    std::string text;
    try {
        text = sv::readFileBytes(path, kMaxCatalogFileBytes);
    } catch (const sv::TFileError& e) {
        FEd.showError("", e.what());
        TImportResult r;
        r.Kind = TImportResult::TKind::Damaged;
        r.Message = e.what();
        return r;
    }
    return importCatalogText(text);
}

void TCatalogCommands::importCatalog() {
    std::optional<std::string> path =
        FEd.prompts().openFileName("Sorvik Catalog Import|*.ctlg", "ctlg", "");
    if (path)
        importCatalogFile(*path);
}

void TCatalogCommands::exportCatalogTo(const TSV_CatalogShop& shop, const std::string& path) const {
    sv::writeFileAtomically(path, exportFileText(shop, sv::kProductVersion));
}

bool TCatalogCommands::exportCatalog() {
    const TSV_CatalogShop* shop = selectedShop();
    if (!shop) {
        FEd.showError("catalogNothingToExport", "Nothing to export.");
        return false;
    }
    std::optional<std::string> path = FEd.prompts().saveFileName(
        "Sorvik Catalog|*.ctlg", "ctlg", defaultExportFileName(*shop), "Sorvik Catalog Export");
    if (!path)
        return false;
    try {
        exportCatalogTo(*shop, *path);
    } catch (const sv::TFileError& e) {
        FEd.showError("", e.what());
        return false;
    }
    return true;
}

void TCatalogCommands::registerActions(TCommandTable& a) {
    a.add("actSimulateWithLeatherPicture", "Simulate with leather picture",
          [this] { simulateWithLeatherPicture(); });
    a.add("actLeatherSim_RotateImage", "Rotate leather image 90 dgrees clockwise", [this] {
         rotateLeatherImage();
     }).enabledWhen([](const TCommandContext& c) { return !c.Selected.empty(); });
    a.add("actImportCatalog", "Import leather and tool catalog data", [this] { importCatalog(); });
    a.add("actExportCatalog", "Export leather and tool catalog data", [this] { exportCatalog(); });
}

const TLeatherTexture* TCatalogCommands::leatherTexture(const TGuid& guid) {
    const TSV_Catalog* item = guid.isEmpty() ? nullptr : FDict.findCatalogItem(guid);
    if (!item || !item->hasTexture()) {
        FTextures.erase(guid);
        return nullptr;
    }
    TCachedTexture& c = FTextures[guid];
    // A new picture (an edit, an update) replaces the bytes: the entry follows them.
    if (c.Bytes != &item->png() || c.Size != item->png().size() || c.Texture.Picture.isEmpty()) {
        c.Bytes = &item->png();
        c.Size = item->png().size();
        c.Texture.Picture =
            TEncodedPicture::make(item->png(), int(item->imageWidth()), int(item->imageHeight()));
    }
    c.Texture.Dpi = double(item->FImageDPI);
    return c.Texture.Picture.isEmpty() ? nullptr : &c.Texture;
}

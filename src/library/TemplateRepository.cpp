#include "library/TemplateRepository.h"

#include "files/ProjectFile.h"
#include "files/ShapeJson.h"
#include "files/ValueText.h"
#include "infra/FileIO.h"
#include "infra/JsonWriter.h"
#include "infra/MultiLang.h"
#include "infra/Version.h"
#include "library/RepositoryZip.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <system_error>

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// A template is one outline: a few hundred kilobytes at most. Files far beyond that, or
// nested deeper than any we write, are not ours.
constexpr size_t kMaxTemplateFileBytes = size_t(64) << 20;
constexpr size_t kMaxTreeFileBytes = size_t(16) << 20;
constexpr int kMaxTemplateNesting = 64;
// The tree nests one object level and one array level per folder.
constexpr int kMaxTreeNesting = 256;

std::string joinPath(const std::string& folder, std::string_view name) {
    return (fs::path(folder) / fs::path(std::string(name))).string();
}

bool isFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::string text = sv::readFileBytes(path, kMaxTreeFileBytes);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (!line.empty())
            lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The stems of the template files of a folder, by name, so two runs load alike.
std::vector<std::string> templateFileStems(const std::string& folder) {
    std::vector<std::string> stems;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code fe;
        if (p.extension() == TTemplateRepository::kTemplateExtension && it->is_regular_file(fe))
            stems.push_back(p.stem().string());
    }
    std::sort(stems.begin(), stems.end());
    return stems;
}

// Built-in outlines were once written closed twice: by a last segment back to the start
// and by a close entry. The close entry adds nothing there and is dropped; a close entry
// that does close an open outline stays, so no outline opens up.
void dropRedundantCloses(TPathData& data) {
    TPathData out;
    TPointF subpathStart, current;
    for (const TPathPoint& p : data) {
        if (p.Kind == TPathPointKind::MoveTo)
            subpathStart = p.Point;
        if (p.Kind == TPathPointKind::Close &&
            std::hypot(current.X - subpathStart.X, current.Y - subpathStart.Y) < 1e-6)
            continue;
        out.append(p.Kind, p.Point);
        current = p.Kind == TPathPointKind::Close ? subpathStart : p.Point;
    }
    data = std::move(out);
}

// UTF-8 to the UTF-16 code units it stands for; a broken sequence counts as U+FFFD.
std::u16string toUtf16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0   ? c
                      : extra == 1 ? (c & 0x1F)
                      : extra == 2 ? (c & 0x0F)
                                   : (c & 0x07);
        bool ok = extra >= 0 && i + size_t(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + size_t(k)]);
            ok = (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp > 0x10FFFF) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        i += size_t(extra) + 1;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

void writeFolder(const TRepositoryTreeItem& f, sv::TJsonWriter& w) {
    w.beginObject();
    w.key("name").string(f.FName);
    w.key("id").string(f.FID.toString());
    w.key("exp").boolean(f.FIsExpanded);
    w.key("shapes").beginArray();
    for (const TSV_Path* s : f.FShapes)
        w.string(s->FGUID.toString());
    w.endArray();
    w.key("subTreeItems").beginArray();
    for (const auto& c : f.FTreeItems)
        writeFolder(*c, w);
    w.endArray();
    w.endObject();
}

} // namespace

// --- the tree ---------------------------------------------------------------------

TRepositoryTreeItem* TRepositoryTreeItem::findParentTreeItem(const TRepositoryTreeItem& child) {
    for (auto& c : FTreeItems) {
        if (c.get() == &child)
            return this;
        if (TRepositoryTreeItem* found = c->findParentTreeItem(child))
            return found;
    }
    return nullptr;
}

TRepositoryTreeItem* TRepositoryTreeItem::findTreeItemByID(const TGuid& id) {
    for (auto& c : FTreeItems) {
        if (c->FID == id)
            return c.get();
        if (TRepositoryTreeItem* found = c->findTreeItemByID(id))
            return found;
    }
    return nullptr;
}

TRepositoryTreeItem* TRepositoryTreeItem::findTreeItemByName(const std::string& name) {
    for (auto& c : FTreeItems) {
        if (c->FName == name)
            return c.get();
        if (TRepositoryTreeItem* found = c->findTreeItemByName(name))
            return found;
    }
    return nullptr;
}

TRepositoryTreeItem* TRepositoryTreeItem::findTreeItemByShape(const TSV_Path& shape) {
    if (std::find(FShapes.begin(), FShapes.end(), &shape) != FShapes.end())
        return this;
    for (auto& c : FTreeItems)
        if (TRepositoryTreeItem* found = c->findTreeItemByShape(shape))
            return found;
    return nullptr;
}

bool TRepositoryTreeItem::contains(const TRepositoryTreeItem& item) const {
    if (this == &item)
        return true;
    for (const auto& c : FTreeItems)
        if (c->contains(item))
            return true;
    return false;
}

const std::vector<TGuid>& builtInFolderIds() {
    static const std::vector<TGuid> ids = [] {
        std::vector<TGuid> v;
        for (const char* text :
             {"{A3B49CF4-19B4-4E58-BE20-355B76F5C40E}", "{8799D1DF-5129-42A9-9673-0C0D46F81C82}",
              "{2AB4D730-B592-4640-8F68-952CFBE6BED0}", "{7A088D31-0A73-4EEB-9D54-9EE015CA53A1}",
              "{C66BDC6B-5091-47BE-AC26-9D3E41B31335}", "{9FAD8492-B9CE-470B-8224-3FE4B521450C}"})
            v.push_back(*TGuid::fromString(text));
        return v;
    }();
    return ids;
}

std::string nextNewFolderName(TRepositoryTreeItem& root) {
    for (int n = 1;; ++n) {
        std::string name = "New Folder" + std::to_string(n);
        if (!root.findTreeItemByName(name))
            return name;
    }
}

bool templateNameLess(const std::string& a, const std::string& b) {
    return toUtf16(a) < toUtf16(b);
}

// --- the repository ---------------------------------------------------------------

TTemplateRepository::TTemplateRepository(std::string folder) : FRepositoryPath(std::move(folder)) {
    FRoot.FIsExpanded = true;
}

void TTemplateRepository::unpackBuiltIn(std::string_view zipBytes) {
    const std::string dataFolder = fs::path(FRepositoryPath).parent_path().string();
    FSystemRepositoryFiles = extractEmbeddedZip(zipBytes, dataFolder);
}

std::vector<std::string> TTemplateRepository::indexedGuids() const {
    std::vector<std::string> list;
    const std::string indexPath = joinPath(FRepositoryPath, kIndexFileName);
    if (isFile(indexPath)) {
        try {
            list = readLines(indexPath);
        } catch (const std::exception& e) {
            // Without the index the templates still load, in file-name order.
            (void)e;
        }
    }
    for (std::string& stem : templateFileStems(FRepositoryPath))
        if (std::find(list.begin(), list.end(), stem) == list.end())
            list.push_back(std::move(stem));
    return list;
}

void TTemplateRepository::loadRepository() {
    for (const std::string& guid : indexedGuids())
        loadTemplateFile(guid);
}

std::unique_ptr<TSV_Path> TTemplateRepository::readTemplateFile(const std::string& path) {
    const std::string text = projectTextToUtf8(sv::readFileBytes(path, kMaxTemplateFileBytes));
    const json root = sv::parseJsonText(text, kMaxTemplateNesting);
    if (!root.is_object())
        throw std::runtime_error("the file holds no JSON object");
    auto it = root.find("repository");
    if (it == root.end())
        return nullptr; // not a template: skipped without complaint
    auto shape = std::make_unique<TSV_Path>(-1, 0xFF000000u, 0.2f, TDashStyle::Solid, 0);
    loadJson(*shape, *it);
    return shape;
}

bool TTemplateRepository::loadTemplateFile(const std::string& guidText) {
    const std::optional<TGuid> guid = TGuid::fromString(guidText);
    if (!guid || findTemplate(*guid))
        return false;
    const std::string path = joinPath(FRepositoryPath, guidText + std::string(kTemplateExtension));
    if (!isFile(path))
        return false;
    std::unique_ptr<TSV_Path> shape;
    try {
        shape = readTemplateFile(path);
    } catch (const std::exception& e) {
        FLoadErrors.push_back(path + ": " + e.what());
        return false;
    }
    if (!shape)
        return false;
    // The file name is the template's identity: rewriting the template must replace
    // this very file, whatever the file's inner GUID says.
    shape->FGUID = *guid;
    for (const std::string& system : FSystemRepositoryFiles)
        if (system.find(guid->toString()) != std::string::npos) {
            dropRedundantCloses(shape->FData);
            shape->resetBoundary();
            break;
        }
    FPartRepository.push_back(std::move(shape));
    return true;
}

void TTemplateRepository::loadRepositoryTree() {
    const std::string treePath = joinPath(FRepositoryPath, kTreeFileName);
    if (isFile(treePath)) {
        try {
            const json root = sv::parseJsonText(
                projectTextToUtf8(sv::readFileBytes(treePath, kMaxTreeFileBytes)), kMaxTreeNesting);
            // A template is listed once: a second mention (a hand-edited or damaged file)
            // would make deleting it leave a dangling entry.
            std::set<const TSV_Path*> listed;
            auto load = [&](auto&& self, TRepositoryTreeItem& f, const json& obj) -> void {
                if (!obj.is_object())
                    return;
                if (auto n = obj.find("name"); n != obj.end() && n->is_string())
                    f.FName = n->get<std::string>();
                if (auto id = obj.find("id"); id != obj.end() && id->is_string())
                    if (auto g = TGuid::fromString(id->get<std::string>()))
                        f.FID = *g;
                if (auto e = obj.find("exp"); e != obj.end() && e->is_boolean())
                    f.FIsExpanded = e->get<bool>();
                if (auto shapes = obj.find("shapes"); shapes != obj.end() && shapes->is_array())
                    for (const json& s : *shapes)
                        if (s.is_string())
                            if (TSV_Path* t =
                                    findTemplate(std::string_view(s.get_ref<const std::string&>()));
                                t && listed.insert(t).second)
                                f.FShapes.push_back(t);
                if (auto subs = obj.find("subTreeItems"); subs != obj.end() && subs->is_array())
                    for (const json& s : *subs) {
                        if (!s.is_object())
                            continue;
                        auto child = std::make_unique<TRepositoryTreeItem>();
                        self(self, *child, s);
                        f.FTreeItems.push_back(std::move(child));
                    }
            };
            load(load, FRoot, root);
        } catch (const std::exception& e) {
            FLoadErrors.push_back(treePath + ": " + e.what());
        }
    }
    FRoot.FIsExpanded = true;
    placeUnfiledTemplates();
}

void TTemplateRepository::placeUnfiledTemplates() {
    for (const auto& t : FPartRepository)
        if (!FRoot.findTreeItemByShape(*t))
            FRoot.FShapes.push_back(t.get());
}

// --- files ------------------------------------------------------------------------

std::string TTemplateRepository::templateFilePath(const TSV_Path& shape) const {
    return joinPath(FRepositoryPath, shape.FGUID.toString() + std::string(kTemplateExtension));
}

void TTemplateRepository::saveTemplateFile(const TSV_Path& shape) const {
    sv::TJsonWriter w(sv::kUtf8Bom);
    w.beginObject();
    w.key("meta").beginObject();
    w.key("file_type").string(kFileType);
    w.key("version").string(sv::kProductVersion);
    w.endObject();
    w.key("repository");
    toJson(shape, w);
    w.endObject();
    std::error_code ec;
    fs::create_directories(FRepositoryPath, ec);
    sv::writeFileAtomically(templateFilePath(shape), w.text());
}

void TTemplateRepository::saveRepositoryIndex() const {
    if (FPartRepository.empty())
        return;
    std::string text;
    for (const auto& t : FPartRepository)
        text += t->FGUID.toString() + std::string(sv::kCrLf);
    std::error_code ec;
    fs::create_directories(FRepositoryPath, ec);
    sv::writeFileAtomically(joinPath(FRepositoryPath, kIndexFileName), text);
}

void TTemplateRepository::saveRepositoryTree() const {
    sv::TJsonWriter w;
    writeFolder(FRoot, w);
    std::error_code ec;
    fs::create_directories(FRepositoryPath, ec);
    sv::writeFileAtomically(joinPath(FRepositoryPath, kTreeFileName), w.text());
}

// --- contents ---------------------------------------------------------------------

TSV_Path* TTemplateRepository::findTemplate(const TGuid& guid) const {
    for (const auto& t : FPartRepository)
        if (t->FGUID == guid)
            return t.get();
    return nullptr;
}

TSV_Path* TTemplateRepository::findTemplate(std::string_view guidOrName) const {
    if (auto g = TGuid::fromString(guidOrName))
        if (TSV_Path* t = findTemplate(*g))
            return t;
    for (const auto& t : FPartRepository)
        if (t->FName == guidOrName)
            return t.get();
    return nullptr;
}

void TTemplateRepository::translateFolders(const TMultiLang& lang, const std::string& langId) {
    for (const TGuid& id : builtInFolderIds())
        if (TRepositoryTreeItem* f = FRoot.findTreeItemByID(id)) {
            std::string text = lang.getTranslation(langId, id.toString());
            if (!text.empty())
                f->FName = std::move(text);
        }
}

// --- editing ----------------------------------------------------------------------

TSV_Path& TTemplateRepository::registerTemplate(std::unique_ptr<TSV_Path> shape,
                                                const std::string& name) {
    shape->FName = name;
    shape->FShapeType = TSV_Path::kOther;
    if (shape->FGUID.isEmpty() || findTemplate(shape->FGUID))
        shape->FGUID = TGuid::newGuid();
    saveTemplateFile(*shape); // throws before the template joins the list
    TSV_Path& added = *shape;
    FPartRepository.push_back(std::move(shape));
    FRoot.FShapes.push_back(&added);
    ++FOrderVersion;
    saveRepositoryIndex();
    return added;
}

TRepositoryImport TTemplateRepository::importRepository(const std::string& sourceFolder) {
    TRepositoryImport result;
    std::error_code ec;
    const std::string sourceIndex = joinPath(sourceFolder, kIndexFileName);
    const std::string ownIndex = joinPath(FRepositoryPath, kIndexFileName);
    fs::create_directories(FRepositoryPath, ec);
    if (isFile(sourceIndex) && !isFile(ownIndex))
        sv::writeFileAtomically(ownIndex, sv::readFileBytes(sourceIndex, kMaxTreeFileBytes));
    std::vector<fs::path> files;
    for (fs::directory_iterator it(sourceFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (it->is_regular_file(fe))
            files.push_back(it->path());
    }
    if (files.empty())
        return result;
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        const std::string target = joinPath(FRepositoryPath, f.filename().string());
        if (fs::exists(target, ec))
            continue;
        sv::writeFileAtomically(target, sv::readFileBytes(f.string(), kMaxTemplateFileBytes));
        ++result.Copied;
    }
    for (const std::string& guid : indexedGuids())
        if (loadTemplateFile(guid))
            ++result.Loaded;
    if (result.Loaded > 0)
        ++FOrderVersion;
    placeUnfiledTemplates();
    return result;
}

TRepositoryTreeItem& TTemplateRepository::newFolder(TRepositoryTreeItem& parent) {
    auto folder = std::make_unique<TRepositoryTreeItem>();
    folder->FName = nextNewFolderName(FRoot);
    parent.FTreeItems.push_back(std::move(folder));
    return *parent.FTreeItems.back();
}

TRepositoryTreeItem& TTemplateRepository::folderOf(const TRepositoryNode& node) {
    if (node.Template) {
        TRepositoryTreeItem* f = FRoot.findTreeItemByShape(*node.Template);
        return f ? *f : FRoot;
    }
    TRepositoryTreeItem* parent = node.Folder ? FRoot.findParentTreeItem(*node.Folder) : nullptr;
    return parent ? *parent : FRoot;
}

TRepositoryTreeItem& TTemplateRepository::destinationOf(const TRepositoryNode& node) {
    if (node.Folder)
        return *node.Folder;
    return folderOf(node);
}

void TTemplateRepository::rename(const TRepositoryNode& node, const std::string& name) {
    if (node.Template) {
        const std::string old = node.Template->FName;
        node.Template->FName = name;
        try {
            saveTemplateFile(*node.Template);
        } catch (...) {
            node.Template->FName = old; // the name on screen stays what the file says
            throw;
        }
    } else if (node.Folder) {
        node.Folder->FName = name;
    }
}

bool TTemplateRepository::canMove(const TRepositoryNode& node, int step) {
    TRepositoryTreeItem& folder = folderOf(node);
    auto check = [step](const auto& list, const auto* item) {
        auto it =
            std::find_if(list.begin(), list.end(), [item](const auto& e) { return &*e == item; });
        if (it == list.end())
            return false;
        const auto i = std::ptrdiff_t(it - list.begin()) + step;
        return i >= 0 && i < std::ptrdiff_t(list.size());
    };
    if (node.Template)
        return check(folder.FShapes, node.Template);
    return node.Folder && check(folder.FTreeItems, node.Folder);
}

bool TTemplateRepository::moveBy(const TRepositoryNode& node, int step) {
    if (!canMove(node, step))
        return false;
    TRepositoryTreeItem& folder = folderOf(node);
    auto swapIn = [step](auto& list, const auto* item) {
        auto it =
            std::find_if(list.begin(), list.end(), [item](const auto& e) { return &*e == item; });
        std::iter_swap(it, it + step);
    };
    if (node.Template) {
        swapIn(folder.FShapes, node.Template);
        ++FOrderVersion;
    } else {
        swapIn(folder.FTreeItems, node.Folder);
    }
    return true;
}

void TTemplateRepository::sortTemplates(TRepositoryTreeItem& folder) {
    std::stable_sort(
        folder.FShapes.begin(), folder.FShapes.end(),
        [](const TSV_Path* a, const TSV_Path* b) { return templateNameLess(a->FName, b->FName); });
    ++FOrderVersion;
}

bool TTemplateRepository::checkNoLoop(const std::vector<TRepositoryNode>& nodes,
                                      const TRepositoryTreeItem& destination) const {
    for (const TRepositoryNode& n : nodes)
        if (n.Folder && n.Folder->contains(destination))
            return false;
    return true;
}

bool TTemplateRepository::moveNodes(const std::vector<TRepositoryNode>& nodes,
                                    TRepositoryTreeItem& destination) {
    if (!checkNoLoop(nodes, destination))
        return false;
    for (const TRepositoryNode& n : nodes) {
        if (n.Template) {
            TRepositoryTreeItem& from = folderOf(n);
            auto& list = from.FShapes;
            list.erase(std::remove(list.begin(), list.end(), n.Template), list.end());
            destination.FShapes.push_back(n.Template);
            ++FOrderVersion;
        } else if (n.Folder) {
            TRepositoryTreeItem* parent = FRoot.findParentTreeItem(*n.Folder);
            if (!parent || parent == &destination)
                continue;
            auto it = std::find_if(parent->FTreeItems.begin(), parent->FTreeItems.end(),
                                   [&](const auto& c) { return c.get() == n.Folder; });
            std::unique_ptr<TRepositoryTreeItem> moved = std::move(*it);
            parent->FTreeItems.erase(it);
            destination.FTreeItems.push_back(std::move(moved));
        }
    }
    destination.FIsExpanded = true;
    return true;
}

void TTemplateRepository::removeTemplate(TSV_Path& shape) {
    std::error_code ec;
    fs::remove(templateFilePath(shape), ec); // a file already gone is no reason to keep it
    if (TRepositoryTreeItem* f = FRoot.findTreeItemByShape(shape))
        f->FShapes.erase(std::remove(f->FShapes.begin(), f->FShapes.end(), &shape),
                         f->FShapes.end());
    auto it = std::find_if(FPartRepository.begin(), FPartRepository.end(),
                           [&](const auto& t) { return t.get() == &shape; });
    if (it != FPartRepository.end())
        FPartRepository.erase(it);
    ++FOrderVersion;
}

void TTemplateRepository::deleteFolderContents(TRepositoryTreeItem& folder) {
    while (!folder.FShapes.empty())
        removeTemplate(*folder.FShapes.back());
    for (auto& child : folder.FTreeItems)
        deleteFolderContents(*child);
    folder.FTreeItems.clear();
}

void TTemplateRepository::deleteNodes(const std::vector<TRepositoryNode>& nodes) {
    // A node inside a folder that goes as well goes with that folder; deleting it on its
    // own first would leave the folder's walk with something already freed.
    std::vector<TRepositoryTreeItem*> folders;
    for (const TRepositoryNode& n : nodes)
        if (n.Folder && n.Folder != &FRoot)
            folders.push_back(n.Folder);
    auto insideAnother = [&](const TRepositoryTreeItem& f, const TRepositoryTreeItem* self) {
        for (const TRepositoryTreeItem* other : folders)
            if (other != self && other->contains(f))
                return true;
        return false;
    };
    std::vector<TSV_Path*> templates;
    for (const TRepositoryNode& n : nodes)
        if (n.Template) {
            TRepositoryTreeItem* f = FRoot.findTreeItemByShape(*n.Template);
            if (!f || !insideAnother(*f, nullptr))
                templates.push_back(n.Template);
        }
    std::vector<TRepositoryTreeItem*> topFolders;
    for (TRepositoryTreeItem* f : folders)
        if (!insideAnother(*f, f) &&
            std::find(topFolders.begin(), topFolders.end(), f) == topFolders.end())
            topFolders.push_back(f);
    for (TSV_Path* t : templates)
        removeTemplate(*t);
    for (TRepositoryTreeItem* f : topFolders) {
        deleteFolderContents(*f);
        if (TRepositoryTreeItem* parent = FRoot.findParentTreeItem(*f)) {
            auto& list = parent->FTreeItems;
            list.erase(std::find_if(list.begin(), list.end(),
                                    [&](const auto& c) { return c.get() == f; }));
        }
    }
}

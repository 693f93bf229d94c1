#pragma once

#include "infra/Guid.h"
#include "model/SV_Path.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TMultiLang;
class TRepositoryTreeItem;

// The user's library of reusable outlines: bank notes, coins, cards, paper sizes, studs
// and the user's own parts. Each template is one compound outline ("OTHER") kept in a
// file of its own, "{GUID}.svkr", in the repository folder; the folders they are shown
// in live in "repository_tree.json" and the order they load in in
// "repository_index.txt". The model knows nothing of widgets: the repository window
// shows it, the session places its templates, sorvik-cli lists it.

// One folder of the tree. It owns its sub-folders; its templates belong to the
// repository and are only listed here, in display order.
class TRepositoryTreeItem {
public:
    TRepositoryTreeItem() : FID(TGuid::newGuid()) {}

    std::vector<std::unique_ptr<TRepositoryTreeItem>> FTreeItems;
    std::vector<TSV_Path*> FShapes;
    std::string FName;
    TGuid FID;
    bool FIsExpanded = false;

    // The folder whose FTreeItems holds `child`, searching depth-first from this folder
    // (this folder itself when it is the direct parent); nullptr when none does.
    TRepositoryTreeItem* findParentTreeItem(const TRepositoryTreeItem& child);
    // Depth-first, pre-order search of the descendants (not this folder itself).
    TRepositoryTreeItem* findTreeItemByID(const TGuid& id);
    TRepositoryTreeItem* findTreeItemByName(const std::string& name);
    // The folder listing `shape`: this folder first, then the children depth-first.
    TRepositoryTreeItem* findTreeItemByShape(const TSV_Path& shape);
    // Whether `item` is this folder or lies anywhere below it.
    bool contains(const TRepositoryTreeItem& item) const;
};

// A node of the tree as the repository window selects it: a folder or a template.
struct TRepositoryNode {
    TRepositoryTreeItem* Folder = nullptr;
    TSV_Path* Template = nullptr;
    friend bool operator==(const TRepositoryNode&, const TRepositoryNode&) = default;
};

// What "Import Repository Template" did.
struct TRepositoryImport {
    int Copied = 0; // files copied into the repository folder
    int Loaded = 0; // templates that were not loaded before
};

class TTemplateRepository {
public:
    static constexpr std::string_view kIndexFileName = "repository_index.txt";
    static constexpr std::string_view kTreeFileName = "repository_tree.json";
    static constexpr std::string_view kTemplateExtension = ".svkr";
    static constexpr std::string_view kFileType = "Sorvik_Repository";

    // The repository of `folder` (created when missing at the first write), not loaded.
    explicit TTemplateRepository(std::string folder = {});

    const std::string& folder() const { return FRepositoryPath; }
    void setFolder(std::string folder) { FRepositoryPath = std::move(folder); }

    // --- start-up ---
    // Unpacks the program's own templates into the folder's parent (the data folder)
    // with the rules of extractEmbeddedZip and remembers which files came from it.
    void unpackBuiltIn(std::string_view zipBytes);
    const std::vector<std::string>& systemFiles() const { return FSystemRepositoryFiles; }
    // The templates of the index, then every other template file of the folder, in that
    // order. A file that cannot be read is skipped (its reason kept in loadErrors).
    void loadRepository();
    // Loads the template of `guid` unless it is loaded; true when one was added.
    bool loadTemplateFile(const std::string& guid);
    // The folders of the tree file (when it exists), then placeUnfiledTemplates.
    void loadRepositoryTree();
    // Every template no folder lists goes to the end of the root folder.
    void placeUnfiledTemplates();
    // All three steps, as the program starts.
    void load() {
        loadRepository();
        loadRepositoryTree();
    }
    const std::vector<std::string>& loadErrors() const { return FLoadErrors; }

    // --- files ---
    // Each throws sv::TFileError when the file cannot be written; the others stay as
    // they were.
    void saveTemplateFile(const TSV_Path& shape) const;
    // One GUID per line, CR LF; an empty repository leaves the file alone.
    void saveRepositoryIndex() const;
    void saveRepositoryTree() const;
    std::string templateFilePath(const TSV_Path& shape) const;

    // --- contents ---
    const std::vector<std::unique_ptr<TSV_Path>>& templates() const { return FPartRepository; }
    TRepositoryTreeItem& root() { return FRoot; }
    const TRepositoryTreeItem& root() const { return FRoot; }
    TSV_Path* findTemplate(const TGuid& guid) const;
    // By GUID text (with or without braces), else the first template of that name.
    TSV_Path* findTemplate(std::string_view guidOrName) const;
    // The display name of a folder: the built-in folders follow the language.
    void translateFolders(const TMultiLang& lang, const std::string& langId);

    // --- editing (the repository window's buttons) ---
    // `shape` becomes a template named `name` in the root folder; its file and the
    // index are written. The shape should already be an "OTHER" outline at the origin.
    TSV_Path& registerTemplate(std::unique_ptr<TSV_Path> shape, const std::string& name);
    // Copies into the repository folder every file of `sourceFolder` not yet there (and
    // the index when this folder has none), then loads the templates not yet loaded.
    TRepositoryImport importRepository(const std::string& sourceFolder);
    // A new folder "New FolderN" (the smallest N not used anywhere) after the parent's
    // other folders.
    TRepositoryTreeItem& newFolder(TRepositoryTreeItem& parent);
    // The folder a node lives in (the root for a template no folder lists).
    TRepositoryTreeItem& folderOf(const TRepositoryNode& node);
    // The folder a node's children go to: a folder itself, a template's folder.
    TRepositoryTreeItem& destinationOf(const TRepositoryNode& node);
    // A template takes the name and its file is rewritten; a folder takes the name.
    void rename(const TRepositoryNode& node, const std::string& name);
    // One place up or down within the node's own list (the folder's sub-folders or its
    // templates); false, and nothing moves, at that list's end.
    bool canMove(const TRepositoryNode& node, int step);
    bool moveBy(const TRepositoryNode& node, int step);
    // The templates of `folder` by name, compared by UTF-16 code units.
    void sortTemplates(TRepositoryTreeItem& folder);
    // False when a folder to move is the destination or contains it.
    bool checkNoLoop(const std::vector<TRepositoryNode>& nodes,
                     const TRepositoryTreeItem& destination) const;
    // Moves the nodes into `destination` (appended); false, and nothing moves, when
    // checkNoLoop fails.
    bool moveNodes(const std::vector<TRepositoryNode>& nodes, TRepositoryTreeItem& destination);
    // Deletes templates (their files too) and folders with everything inside them. A
    // node whose folder is deleted with it is deleted once.
    void deleteNodes(const std::vector<TRepositoryNode>& nodes);

    // Bumped by every change of the template list's order (registration, deletion, up
    // and down of templates, sorting, moving): the window's owner writes the index.
    int orderVersion() const { return FOrderVersion; }

private:
    std::unique_ptr<TSV_Path> readTemplateFile(const std::string& path);
    void removeTemplate(TSV_Path& shape);
    void deleteFolderContents(TRepositoryTreeItem& folder);
    std::vector<std::string> indexedGuids() const;

    std::string FRepositoryPath;
    std::vector<std::unique_ptr<TSV_Path>> FPartRepository;
    TRepositoryTreeItem FRoot;
    std::vector<std::string> FSystemRepositoryFiles;
    std::vector<std::string> FLoadErrors;
    int FOrderVersion = 0;
};

// The built-in folders whose names follow the language: their IDs are translation keys.
const std::vector<TGuid>& builtInFolderIds();

// "New Folder" followed by the smallest N = 1, 2, ... no folder below `root` is named.
std::string nextNewFolderName(TRepositoryTreeItem& root);

// The comparison of template names when sorting: UTF-16 code units, case-sensitive.
bool templateNameLess(const std::string& a, const std::string& b);

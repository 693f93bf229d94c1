#include "files/ZipArchive.h"
#include "infra/FileIO.h"
#include "infra/MultiLang.h"
#include "library/RepositoryZip.h"
#include "library/TemplateRepository.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

std::unique_ptr<TSV_Path> square(float size) {
    auto s = std::make_unique<TSV_Path>(0, 0xFF00FFFFu, 1.5f, TDashStyle::Solid, 1);
    s->FData.moveTo({0, 0});
    s->FData.lineTo({size, 0});
    s->FData.lineTo({size, size});
    s->FData.lineTo({0, size});
    s->FData.lineTo({0, 0});
    s->resetBoundary();
    return s;
}

std::vector<std::string> namesOf(const std::vector<TSV_Path*>& shapes) {
    std::vector<std::string> names;
    for (const TSV_Path* s : shapes)
        names.push_back(s->FName);
    return names;
}

std::vector<std::string> folderNames(const TRepositoryTreeItem& f) {
    std::vector<std::string> names;
    for (const auto& c : f.FTreeItems)
        names.push_back(c->FName);
    return names;
}

fs::file_time_type at(int daysFromNow) {
    return fs::file_time_type::clock::now() + std::chrono::hours(24 * daysFromNow);
}

} // namespace

TEST(TemplateRepository, RegisteredTemplatesComeBackWithTheirFoldersAfterARestart) {
    TempFolder data;
    const std::string folder = (data / "repository").string();
    TGuid keptId;
    {
        TTemplateRepository repo(folder);
        TSV_Path& a = repo.registerTemplate(square(10), "Card slot");
        TSV_Path& b = repo.registerTemplate(square(20), "Pocket \xE2\x82\xAC"); // euro sign
        TRepositoryTreeItem& f = repo.newFolder(repo.root());
        f.FIsExpanded = true;
        keptId = f.FID;
        ASSERT_TRUE(repo.moveNodes({{nullptr, &b}}, f));
        repo.saveRepositoryTree();
        EXPECT_TRUE(fs::exists(repo.templateFilePath(a)));
        // Every character outside printable ASCII is escaped, and the file starts with a
        // byte-order mark.
        std::string text = sv::readFileBytes(repo.templateFilePath(b));
        EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
        EXPECT_NE(text.find("Pocket \\u20AC"), std::string::npos);
        EXPECT_NE(text.find("\"file_type\":\"Sorvik_Repository\""), std::string::npos);
    }
    TTemplateRepository repo(folder);
    repo.load();
    ASSERT_EQ(repo.templates().size(), 2u);
    EXPECT_EQ(namesOf(repo.root().FShapes), std::vector<std::string>{"Card slot"});
    ASSERT_EQ(repo.root().FTreeItems.size(), 1u);
    const TRepositoryTreeItem& f = *repo.root().FTreeItems[0];
    EXPECT_EQ(f.FName, "New Folder1");
    EXPECT_EQ(f.FID, keptId);
    EXPECT_TRUE(f.FIsExpanded);
    EXPECT_EQ(namesOf(f.FShapes), std::vector<std::string>{"Pocket \xE2\x82\xAC"});
    EXPECT_EQ(repo.templates()[1]->FData, square(20)->FData);
}

TEST(TemplateRepository, FilesOutsideTheIndexAndTreeStillLoadAndBadOnesAreSkipped) {
    TempFolder data;
    const std::string folder = (data / "repository").string();
    std::string unlistedGuid;
    {
        TTemplateRepository repo(folder);
        repo.registerTemplate(square(10), "Listed");
        TTemplateRepository other((data / "other").string());
        TSV_Path& t = other.registerTemplate(square(5), "Unlisted");
        unlistedGuid = t.FGUID.toString();
        fs::copy_file(other.templateFilePath(t), fs::path(folder) / (unlistedGuid + ".svkr"));
    }
    sv::writeFileAtomically(
        (fs::path(folder) / "{11111111-2222-3333-4444-555555555555}.svkr").string(),
        "{\"meta\": {}, \"repository\": [1,");
    sv::writeFileAtomically(
        (fs::path(folder) / "{21111111-2222-3333-4444-555555555555}.svkr").string(),
        "{\"meta\": {}}");
    TTemplateRepository repo(folder);
    repo.load();
    EXPECT_EQ(namesOf(repo.root().FShapes), (std::vector<std::string>{"Listed", "Unlisted"}));
    ASSERT_EQ(repo.loadErrors().size(),
              1u); // the damaged file; the one without a template is no error
    EXPECT_NE(repo.loadErrors()[0].find("not valid JSON"), std::string::npos);
    EXPECT_EQ(repo.findTemplate(unlistedGuid)->FName, "Unlisted");
    EXPECT_EQ(repo.findTemplate("Listed"), repo.root().FShapes[0]);
}

TEST(TemplateRepository, ImportingTheSameFolderTwiceImportsNothingTheSecondTime) {
    TempFolder data;
    TTemplateRepository source((data / "source").string());
    source.registerTemplate(square(10), "A");
    source.registerTemplate(square(12), "B");
    TTemplateRepository repo((data / "repository").string());
    repo.registerTemplate(square(8), "Mine");

    TRepositoryImport first = repo.importRepository(source.folder());
    EXPECT_EQ(first.Copied, 2); // the index is not copied: this repository has its own
    EXPECT_EQ(first.Loaded, 2);
    TRepositoryImport second = repo.importRepository(source.folder());
    EXPECT_EQ(second.Copied, 0);
    EXPECT_EQ(second.Loaded, 0);
    // The imported templates follow the repository's own in the order of their files.
    std::vector<std::string> names = namesOf(repo.root().FShapes);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Mine");
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Mine", "A", "B"}));
    EXPECT_EQ(repo.importRepository((data / "missing").string()).Copied, 0);
}

TEST(TemplateRepository, NewFoldersTakeTheSmallestFreeNumber) {
    TTemplateRepository repo;
    TRepositoryTreeItem& a = repo.newFolder(repo.root());
    repo.newFolder(a).FName = "New Folder3";
    EXPECT_EQ(a.FName, "New Folder1");
    EXPECT_EQ(repo.newFolder(repo.root()).FName, "New Folder2");
    EXPECT_EQ(repo.newFolder(a).FName, "New Folder4");
    EXPECT_EQ(folderNames(a), (std::vector<std::string>{"New Folder3", "New Folder4"}));
}

TEST(TemplateRepository, MovingAFolderIntoItsOwnSubfolderMovesNothing) {
    TempFolder data;
    TTemplateRepository repo(data.str());
    TRepositoryTreeItem& outer = repo.newFolder(repo.root());
    TRepositoryTreeItem& inner = repo.newFolder(outer);
    TSV_Path& t = repo.registerTemplate(square(3), "T");

    EXPECT_FALSE(repo.moveNodes({{&outer, nullptr}, {nullptr, &t}}, inner));
    EXPECT_FALSE(repo.moveNodes({{&outer, nullptr}}, outer));
    EXPECT_EQ(repo.root().FShapes.size(), 1u);
    EXPECT_EQ(repo.root().findParentTreeItem(inner), &outer);

    EXPECT_TRUE(repo.moveNodes({{&inner, nullptr}, {nullptr, &t}}, repo.root()));
    EXPECT_EQ(folderNames(repo.root()), (std::vector<std::string>{"New Folder1", "New Folder2"}));
    EXPECT_TRUE(outer.FTreeItems.empty());
}

TEST(TemplateRepository, SortingComparesUtf16CodeUnitsCaseSensitively) {
    TempFolder data;
    TTemplateRepository repo(data.str());
    for (const char* name : {"b", "B", "a", "\xF0\x9F\x98\x80", "\xEF\xBD\x81"}) // U+1F600, U+FF41
        repo.registerTemplate(square(1), name);
    repo.sortTemplates(repo.root());
    // A character beyond the BMP is a surrogate pair (0xD83D...), below U+FF41.
    EXPECT_EQ(namesOf(repo.root().FShapes),
              (std::vector<std::string>{"B", "a", "b", "\xF0\x9F\x98\x80", "\xEF\xBD\x81"}));
}

TEST(TemplateRepository, UpAndDownStayWithinTheNodesOwnList) {
    TempFolder data;
    TTemplateRepository repo(data.str());
    TRepositoryTreeItem& f = repo.newFolder(repo.root());
    repo.newFolder(f);
    TSV_Path& first = repo.registerTemplate(square(1), "first");
    TSV_Path& second = repo.registerTemplate(square(1), "second");
    repo.moveNodes({{nullptr, &first}, {nullptr, &second}}, f);
    // In the view the first template follows the sub-folder, but among the templates it
    // is first: it cannot go up.
    EXPECT_FALSE(repo.canMove({nullptr, &first}, -1));
    EXPECT_FALSE(repo.moveBy({nullptr, &first}, -1));
    EXPECT_TRUE(repo.moveBy({nullptr, &first}, +1));
    EXPECT_EQ(namesOf(f.FShapes), (std::vector<std::string>{"second", "first"}));
    EXPECT_FALSE(repo.canMove({f.FTreeItems[0].get(), nullptr}, +1));
}

TEST(TemplateRepository, DeletingAFolderWithItsSubfolderAndTemplatesDeletesEachOnce) {
    TempFolder data;
    TTemplateRepository repo(data.str());
    TRepositoryTreeItem& outer = repo.newFolder(repo.root());
    TRepositoryTreeItem& inner = repo.newFolder(outer);
    TSV_Path& deep = repo.registerTemplate(square(1), "deep");
    TSV_Path& kept = repo.registerTemplate(square(1), "kept");
    repo.moveNodes({{nullptr, &deep}}, inner);
    const std::string deepFile = repo.templateFilePath(deep);
    ASSERT_TRUE(fs::exists(deepFile));

    repo.deleteNodes({{&outer, nullptr}, {&inner, nullptr}, {nullptr, &deep}});
    EXPECT_TRUE(repo.root().FTreeItems.empty());
    EXPECT_FALSE(fs::exists(deepFile));
    ASSERT_EQ(repo.templates().size(), 1u);
    EXPECT_EQ(repo.templates()[0].get(), &kept);

    // A template whose file is already gone still leaves the tree.
    fs::remove(repo.templateFilePath(kept));
    repo.deleteNodes({{nullptr, &kept}});
    EXPECT_TRUE(repo.templates().empty());
    EXPECT_TRUE(repo.root().FShapes.empty());
}

TEST(TemplateRepository, BuiltInFoldersFollowTheLanguage) {
    TTemplateRepository repo;
    TRepositoryTreeItem& f = repo.newFolder(repo.newFolder(repo.root()));
    f.FID = builtInFolderIds()[1];
    f.FName = "renamed by the user";
    TMultiLang lang;
    lang.setText("en", builtInFolderIds()[1].toString(), "Japanese Yen");
    lang.setText("ja", builtInFolderIds()[1].toString(), "\xE6\x97\xA5\xE6\x9C\xAC\xE5\x86\x86");
    repo.translateFolders(lang, "ja");
    EXPECT_EQ(f.FName, "\xE6\x97\xA5\xE6\x9C\xAC\xE5\x86\x86");
}

// --- the built-in archive ------------------------------------------------------------

TEST(BuiltInRepository, UnpackingKeepsTheUsersTreeAndIndexButReplacesOlderTemplates) {
    TempFolder data;
    const std::time_t entryTime = std::time(nullptr) - 3600;
    std::vector<sv::TZipEntry> entries{
        {"repository/", {}, entryTime},
        {"repository/repository_index.txt", "archive index", entryTime},
        {"repository/repository_tree.json", "archive tree", entryTime},
        {"repository/{A}.svkr", "new template", entryTime},
        {"repository/{B}.svkr", "template", entryTime},
        {"../escape.txt", "outside", entryTime},
    };
    const std::string zip = sv::makeZipArchive(entries);
    const fs::path repo = data / "repository";
    fs::create_directories(repo);
    for (const char* name : {"repository_index.txt", "repository_tree.json", "{A}.svkr"}) {
        sv::writeFileAtomically((repo / name).string(), "user's");
        fs::last_write_time(repo / name, at(-30)); // older than the archive
    }
    std::vector<std::string> paths = extractEmbeddedZip(zip, data.str());
    ASSERT_EQ(paths.size(), 5u);
    EXPECT_EQ(paths[3], (repo / "{A}.svkr").string());
    EXPECT_EQ(sv::readFileBytes((repo / "repository_index.txt").string()), "user's");
    EXPECT_EQ(sv::readFileBytes((repo / "repository_tree.json").string()), "user's");
    EXPECT_EQ(sv::readFileBytes((repo / "{A}.svkr").string()), "new template");
    EXPECT_EQ(sv::readFileBytes((repo / "{B}.svkr").string()), "template");
    EXPECT_FALSE(fs::exists(data / ".." / "escape.txt"));

    // An unpacked file carries the entry's time, so the same archive replaces nothing
    // and only a newer one does.
    sv::writeFileAtomically((repo / "{B}.svkr").string(), "edited");
    fs::last_write_time(repo / "{B}.svkr", fs::file_time_type::clock::from_sys(
                                               std::chrono::system_clock::from_time_t(entryTime)));
    extractEmbeddedZip(zip, data.str());
    EXPECT_EQ(sv::readFileBytes((repo / "{B}.svkr").string()), "edited");
    entries[4].ModTime = entryTime + 3600;
    extractEmbeddedZip(sv::makeZipArchive(entries), data.str());
    EXPECT_EQ(sv::readFileBytes((repo / "{B}.svkr").string()), "template");
}

TEST(BuiltInRepository, HoldsTheRealSizesInTheirFolders) {
    TempFolder data;
    TTemplateRepository repo((data / "repository").string());
    repo.unpackBuiltIn(builtInRepositoryArchive());
    repo.load();
    EXPECT_TRUE(repo.loadErrors().empty());
    ASSERT_EQ(repo.templates().size(), 36u);
    EXPECT_TRUE(repo.root().FShapes.empty());

    struct TSize {
        const char* Folder;
        const char* Name;
        double W, H;
    };
    const TSize sizes[] = {
        {"Japanese Yen", "1 Yen", 20.0, 20.0},
        {"Japanese Yen", "5 Yen", 22.0, 22.0},
        {"Japanese Yen", "10 Yen", 23.5, 23.5},
        {"Japanese Yen", "50 Yen", 21.0, 21.0},
        {"Japanese Yen", "100 Yen", 22.6, 22.6},
        {"Japanese Yen", "500 Yen", 26.5, 26.5},
        {"Japanese Yen", "1,000 Yen", 150, 76},
        {"Japanese Yen", "2,000 Yen", 154, 76},
        {"Japanese Yen", "5,000 Yen", 156, 76},
        {"Japanese Yen", "10,000 Yen", 160, 76},
        {"USA", "US Dollar", 156.0, 66.3},
        {"EU", "5 Euro", 120, 62},
        {"EU", "10 Euro", 127, 67},
        {"EU", "20 Euro", 133, 72},
        {"EU", "50 Euro", 140, 77},
        {"EU", "100 Euro", 147, 77},
        {"EU", "200 Euro", 153, 77},
        {"Documents", "A4 Portrait", 210, 297},
        {"Documents", "A4 Landscape", 297, 210},
        {"Documents", "US Letter Portrait", 215.9, 279.4},
        {"Documents", "US Letter Landscape", 279.4, 215.9},
        {"Documents", "Passport (ID-3)", 125, 88},
        {"Documents", "Business Card", 91, 55},
        {"Documents", "Credit Card (ID-1) Landscape", 85.60, 53.98},
        {"Documents", "Credit Card (ID-1) Portrait", 53.98, 85.60},
    };
    for (const TSize& s : sizes) {
        SCOPED_TRACE(s.Name);
        TSV_Path* t = repo.findTemplate(s.Name);
        ASSERT_NE(t, nullptr);
        const TRectF b = t->FData.outlineBounds();
        EXPECT_NEAR(b.Right - b.Left, s.W, 0.01);
        EXPECT_NEAR(b.Bottom - b.Top, s.H, 0.01);
        EXPECT_NEAR(b.Left, 0, 0.01);
        EXPECT_NEAR(b.Top, 0, 0.01);
        EXPECT_EQ(repo.root().findTreeItemByShape(*t)->FName, s.Folder);
    }
    // The holed coins are one outline with the hole inside.
    size_t moves = 0;
    for (const TPathPoint& p : repo.findTemplate("5 Yen")->FData)
        moves += p.Kind == TPathPointKind::MoveTo;
    EXPECT_EQ(moves, 2u);

    std::map<std::string, size_t> counts;
    for (const char* folder : {"Japanese Yen", "USA", "EU", "Documents", "Circles/Ovals", "Square"})
        counts[folder] = repo.root().findTreeItemByName(folder)->FShapes.size();
    EXPECT_EQ(counts, (std::map<std::string, size_t>{{"Circles/Ovals", 6},
                                                     {"Documents", 8},
                                                     {"EU", 6},
                                                     {"Japanese Yen", 10},
                                                     {"Square", 4},
                                                     {"USA", 1}}));
    for (const TGuid& id : builtInFolderIds())
        EXPECT_NE(repo.root().findTreeItemByID(id), nullptr);
}

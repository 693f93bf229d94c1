#include "EditorFixture.h"

#include "files/OptionsFile.h"
#include "files/PrickingIronsFile.h"
#include "files/ProjectFile.h"
#include "infra/FileIO.h"
#include "library/Catalog.h"
#include "library/TemplateRepository.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

namespace fs = std::filesystem;

namespace {

using TFiles = std::map<std::string, std::string>;

// Every file of the folder with its bytes, the temporary files of saves left out.
TFiles filesOf(const fs::path& folder) {
    TFiles out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file() && !sv::isSaveTempFileName(e.path().filename().string()))
            out[e.path().filename().string()] = sv::readFileBytes(e.path().string());
    return out;
}

size_t saveTempFilesIn(const fs::path& folder) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        n += sv::isSaveTempFileName(e.path().filename().string()) ? 1 : 0;
    return n;
}

// Saves `save(false)` and `save(true)` (two different contents of the same files) again
// and again in a child process and kills it with SIGKILL at random moments, `kills`
// times. Every file is then always the old or the new one whole, and the temporary files
// the killed saves left behind are all removed as the next start removes them.
void killWhileSaving(const fs::path& folder, const std::function<void(bool)>& save, int kills,
                     uint32_t seed) {
    save(false);
    const TFiles first = filesOf(folder);
    save(true);
    const TFiles second = filesOf(folder);
    ASSERT_EQ(first.size(), second.size());
    // How long one save takes, so that the kills land before, inside and after writes.
    const auto t0 = std::chrono::steady_clock::now();
    save(false);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - t0);
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, std::max<long>(2000, 3 * took.count()));
    int seenFirst = 0, seenSecond = 0;
    for (int k = 0; k < kills; ++k) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            const char go = 'g';
            if (::write(ready[1], &go, 1) != 1)
                ::_exit(2);
            for (bool next = (k % 2) == 1;; next = !next)
                save(next);
        }
        ::close(ready[1]);
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        ::usleep(useconds_t(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const TFiles now = filesOf(folder);
        ASSERT_EQ(now.size(), first.size()) << "kill " << k;
        for (const auto& [name, bytes] : now) {
            const bool isFirst = bytes == first.at(name), isSecond = bytes == second.at(name);
            ASSERT_TRUE(isFirst || isSecond) << name << " is neither save, after kill " << k << " ("
                                             << bytes.size() << " bytes)";
            seenFirst += isFirst;
            seenSecond += isSecond;
        }
        // The next start clears what killed saves left; the user's files stay.
        sv::removeStaleSaveFiles(folder.string(), std::chrono::seconds(0));
        ASSERT_EQ(saveTempFilesIn(folder), 0u) << "kill " << k;
    }
    // The kills fell at different moments: both versions were found.
    EXPECT_GT(seenFirst, 0);
    EXPECT_GT(seenSecond, 0);
}

class CrashSafeSaving : public EditorTest {
protected:
    fs::path folder(const std::string& name) {
        const fs::path p = tempDir() / name;
        fs::create_directories(p);
        return p;
    }
};

} // namespace

TEST_F(CrashSafeSaving, AProjectOfTensOfThousandsOfShapes) {
    // 20,000 short lines in rows, no two touching; the second save has one more shape.
    for (int i = 0; i < 20000; ++i) {
        const float x = float(i % 200) * 3, y = float(i / 200) * 3;
        line({x, y}, {x + 1, y + 1});
    }
    const std::string a = projectFileText(ed.PathList, {});
    line({-10, -10}, {-5, -5});
    const std::string b = projectFileText(ed.PathList, {});
    ASSERT_GT(a.size(), 5u << 20);
    const fs::path dir = folder("project");
    const std::string path = (dir / "bag.svk").string();
    killWhileSaving(
        dir, [&](bool second) { sv::writeFileAtomically(path, second ? b : a); }, 100, 7);
    // Whatever the last kill left reads back as a drawing.
    TPrickingIronGroups irons;
    const TProjectData data =
        readProjectText(sv::readFileBytes(path), dir.string(), ed.FPallet.entries(), irons,
                        ed.FPallet.currentLineValues());
    EXPECT_GE(data.Document.count(), 20000u);
}

TEST_F(CrashSafeSaving, OptionsIronsTemplatesAndCatalogs) {
    const fs::path options = folder("options");
    TSV_Options first = ed.FOptions, second = ed.FOptions;
    first.FLangID = "de";
    second.FLangID = "fr";
    second.FUseAutoSave = !first.FUseAutoSave;
    killWhileSaving(
        options,
        [&](bool s) {
            writeOptionsFile((options / "sv_options.ini").string(), s ? second : first, ed.FPallet);
        },
        25, 11);

    const fs::path irons = folder("irons");
    TPrickingIronGroups& groups = ed.FPrickingIronGroups;
    killWhileSaving(
        irons,
        [&](bool s) {
            // The second save has one group more.
            if (s)
                groups.addNew();
            sv::savePrickingIronGroups((irons / "prickingirons.svkp").string(), groups);
            if (s)
                groups.remove(groups.count() - 1);
        },
        25, 13);

    const fs::path templates = folder("repository");
    TTemplateRepository repo(templates.string());
    auto shape = ed.newShape();
    shape->drawLinePath({0, 0}, {30, 0});
    auto other = shape->createCopy();
    other->drawLinePath({0, 0}, {0, 45});
    killWhileSaving(
        templates, [&](bool s) { repo.saveTemplateFile(s ? *other : *shape); }, 25, 17);

    const fs::path catalog = folder("catalog");
    TSV_CatalogDict dict;
    auto shop = std::make_unique<TSV_CatalogShop>();
    shop->FName = "Tannery";
    TSV_CatalogShop& kept = dict.addShop(std::move(shop));
    killWhileSaving(
        catalog,
        [&](bool s) {
            kept.FMemo = s ? "second" : "first";
            kept.FIsModified = true;
            dict.saveShops(catalog.string(), "3.0.2");
        },
        25, 19);
}

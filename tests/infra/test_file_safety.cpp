// A lock held by a process ends with it.
#include "infra/FileLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
class FileSafety : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("sorvik_filesafety_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string put(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }
    // The names in a folder, links and folders included.
    static std::set<std::string> names(const fs::path& folder) {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            out.insert(e.path().filename().string());
        return out;
    }
    static struct stat statOf(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
        return st;
    }
    static void makeOld(const fs::path& p) {
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
};

} // namespace

TEST_F(FileSafety, ALockHasOneHolderUntilItIsReleasedOrItsProcessEnds) {
    const std::string path = (dir / "autosave_1.lock").string();
    sv::TFileLock first;
    sv::TFileLock second;
    ASSERT_TRUE(first.tryLock(path));
    EXPECT_TRUE(first.isLocked());
    EXPECT_FALSE(second.tryLock(path));
    EXPECT_TRUE(second.errorText().empty()) << "held, not an error";
    first.release();
    EXPECT_TRUE(fs::exists(path));
    ASSERT_TRUE(second.tryLock(path));
    // Removed while held: whoever locks the name next gets a new file, not the old one.
    second.releaseAndRemove();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(first.tryLock(path, sv::TFileLock::TOpen::ExistingOnly));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(first.tryLock((dir / "missing" / "x.lock").string()));
    EXPECT_FALSE(first.errorText().empty());

    // Another process holds it until that process is killed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sv::TFileLock mine;
        char answer = mine.tryLock(path) ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1)
            ::_exit(2);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(answer, 'y');
    EXPECT_FALSE(first.tryLock(path));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(first.tryLock(path));
}

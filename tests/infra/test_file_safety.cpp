// Saving keeps what the user gave the file (its mode, its owner, its links), leaves no
// temporary file behind, and a lock held by a process ends with it.
#include "infra/FileIO.h"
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

mode_t currentUmask() {
    mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Lowers this process's file size limit for one scope: a write past it fails with EFBIG
// (whoever runs the test, root included) instead of ending the process.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = FOld;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};
} // namespace

TEST_F(FileSafety, ASaveKeepsTheFilesModeAndOwner) {
    for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0444), mode_t(0755)}) {
        SCOPED_TRACE(mode);
        std::string file = put(dir / "bag.svk", "old");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        sv::writeFileAtomically(file, "new bytes");
        EXPECT_EQ(sv::readFileBytes(file), "new bytes");
        EXPECT_EQ(statOf(file).st_mode & 07777, mode);
        fs::remove(file);
    }
    // A new file gets what the user's umask allows, as any program's new file does.
    std::string fresh = (dir / "new.svk").string();
    sv::writeFileAtomically(fresh, "x");
    EXPECT_EQ(statOf(fresh).st_mode & 07777, 0666 & ~currentUmask());

    // The owner and group: only the superuser may give a file to someone else, so only
    // then can a file owned by another user be seen to keep its owner.
    std::string shared = put(dir / "shared.svk", "old");
    const bool superuser = ::geteuid() == 0;
    const uid_t owner = superuser ? 4242 : ::geteuid();
    const gid_t group = superuser ? 4243 : ::getegid();
    ASSERT_EQ(::chown(shared.c_str(), owner, group), 0);
    sv::writeFileAtomically(shared, "new");
    EXPECT_EQ(statOf(shared).st_uid, owner);
    EXPECT_EQ(statOf(shared).st_gid, group);
    EXPECT_EQ(names(dir), (std::set<std::string>{"new.svk", "shared.svk"}));
}

TEST_F(FileSafety, ASaveThroughALinkWritesTheRealFileAndKeepsTheLink) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // link, what it names
        std::string saved;                                      // the path the user saves
        std::string real;                                       // the file that changes
        bool realExists;
    };
    const std::string d = dir.string();
    const Case cases[] = {
        {"a link beside the file", {{"a/link.svk", "bag.svk"}}, "a/link.svk", "a/bag.svk", true},
        {"a link into another folder",
         {{"a/link.svk", "../b/bag.svk"}},
         "a/link.svk",
         "b/bag.svk",
         true},
        {"a link to a link",
         {{"a/link.svk", d + "/b/middle.svk"}, {"b/middle.svk", "../c/bag.svk"}},
         "a/link.svk",
         "c/bag.svk",
         true},
        {"a link to a file not there yet",
         {{"a/link.svk", "../b/bag.svk"}},
         "a/link.svk",
         "b/bag.svk",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* sub : {"a", "b", "c"})
            fs::create_directories(dir / sub);
        if (c.realExists) {
            put(dir / c.real, "old");
            ::chmod((dir / c.real).c_str(), 0600);
        }
        for (const auto& [link, target] : c.links)
            fs::create_symlink(target, dir / link);

        sv::writeFileAtomically((dir / c.saved).string(), "new bytes");

        for (const auto& [link, target] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
            EXPECT_EQ(fs::read_symlink(dir / link).string(), target);
        }
        EXPECT_FALSE(fs::is_symlink(dir / c.real));
        EXPECT_EQ(sv::readFileBytes((dir / c.real).string()), "new bytes");
        if (c.realExists) {
            EXPECT_EQ(statOf(dir / c.real).st_mode & 07777, 0600u);
        }
        // Nothing else appeared: the temporary file was made beside the real file and
        // became it.
        std::set<std::string> all;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            all.insert(e.path().lexically_relative(dir).string());
        std::set<std::string> expected{"a", "b", "c", c.real};
        for (const auto& link : c.links)
            expected.insert(link.first);
        EXPECT_EQ(all, expected);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
}

TEST_F(FileSafety, ALinkThatLeadsNowhereWritableFailsAndChangesNothing) {
    // A loop, and a link into a folder that does not exist.
    fs::create_symlink("two.svk", dir / "one.svk");
    fs::create_symlink("one.svk", dir / "two.svk");
    fs::create_symlink("missing/bag.svk", dir / "lost.svk");
    for (const char* name : {"one.svk", "lost.svk"}) {
        SCOPED_TRACE(name);
        try {
            sv::writeFileAtomically((dir / name).string(), "x");
            ADD_FAILURE() << "no error";
        } catch (const sv::TFileError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(names(dir), (std::set<std::string>{"one.svk", "two.svk", "lost.svk"}));
    EXPECT_EQ(fs::read_symlink(dir / "one.svk"), "two.svk");
    EXPECT_EQ(fs::read_symlink(dir / "lost.svk"), "missing/bag.svk");
}

TEST_F(FileSafety, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    const std::string big(1 << 20, 'x');
    struct Case {
        const char* what;
        std::string path;
        std::string bytes;
        bool limitFileSize; // the write itself fails half way
    };
    // The old file to keep, and a folder where the save would put its file: renaming a
    // file over a folder fails, for the superuser too.
    const std::string old = put(dir / "bag.svk", "old");
    fs::create_directories(dir / "folder.svk" / "inside");
    const Case cases[] = {
        {"the write fails", old, big, true},
        {"the rename fails", (dir / "folder.svk").string(), "x", false},
        {"the folder is missing", (dir / "nope" / "bag.svk").string(), "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            std::optional<TFileSizeLimit> limit;
            if (c.limitFileSize)
                limit.emplace(4096);
            sv::writeFileAtomically(c.path, c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const sv::TFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
        EXPECT_EQ(sv::readFileBytes(old), "old");
        EXPECT_EQ(names(dir), (std::set<std::string>{"bag.svk", "folder.svk"}));
        EXPECT_EQ(names(dir / "folder.svk"), (std::set<std::string>{"inside"}));
    }
}

TEST_F(FileSafety, AVeryLongNameStillSaves) {
    // The temporary name is longer than the file's; a name near the folder's limit of
    // 255 bytes must not make saving impossible. Shortened, it still ends on a whole
    // character.
    std::string name;
    while (name.size() + 3 + 4 <= 255)
        name += "\xE5\x9E\x8B"; // three bytes
    name += ".svk";
    std::string file = (dir / name).string();
    sv::writeFileAtomically(file, "first");
    sv::writeFileAtomically(file, "second");
    EXPECT_EQ(sv::readFileBytes(file), "second");
    EXPECT_EQ(names(dir), (std::set<std::string>{name}));
}

// A save killed half way: the process ends inside the write (the file size limit
// ends it with SIGXFSZ at a known byte), as a crash or a forced end would.
TEST_F(FileSafety, AKilledSaveLeavesAFileOfOurOwnThatIsClearedLater) {
    const std::string file = put(dir / "bag.svk", "old");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);
        try {
            sv::writeFileAtomically(file, std::string(1 << 20, 'x'));
        } catch (...) {
        }
        ::_exit(0); // not reached when the limit ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    EXPECT_EQ(sv::readFileBytes(file), "old");
    std::set<std::string> left = names(dir);
    left.erase("bag.svk");
    ASSERT_EQ(left.size(), 1u);
    const std::string partial = *left.begin();
    EXPECT_TRUE(sv::isSaveTempFileName(partial)) << partial;
    EXPECT_TRUE(partial.starts_with(".bag.svk.sorvik-save-")) << partial;
    EXPECT_EQ(fs::file_size(dir / partial), 4096u);

    // Just written: it might be a save running right now, so it stays.
    EXPECT_EQ(sv::removeStaleSaveFiles(dir.string()), 0u);
    EXPECT_TRUE(fs::exists(dir / partial));
    makeOld(dir / partial);
    EXPECT_EQ(sv::removeStaleSaveFiles(dir.string()), 1u);
    EXPECT_EQ(names(dir), (std::set<std::string>{"bag.svk"}));
    EXPECT_EQ(sv::readFileBytes(file), "old");
}

TEST_F(FileSafety, OnlyStaleTemporaryFilesOfOurOwnAreRemoved) {
    enum class Kind { File, Folder, Link };
    struct Case {
        std::string name;
        Kind kind;
        bool old;
        bool locked; // a save still writing it
        bool removed;
    };
    const Case cases[] = {
        {".bag.svk.sorvik-save-Ab12Cd", Kind::File, true, false, true},
        {".sv_options.ini.sorvik-save-000000", Kind::File, true, false, true},
        {".bag.svk.sorvik-save-Qw34Er", Kind::File, false, false, false},
        {".bag.svk.sorvik-save-Zx56Cv", Kind::File, true, true, false},
        {".bag.svk.sorvik-save-Ab12C", Kind::File, true, false, false},
        {".bag.svk.sorvik-save-Ab12Cde", Kind::File, true, false, false},
        {".bag.svk.sorvik-save-Ab12Cd~", Kind::File, true, false, false},
        {".bag.svk.sorvik-save-Ab-2Cd", Kind::File, true, false, false},
        {"bag.svk.sorvik-save-Ab12Cd", Kind::File, true, false, false},
        {".sorvik-save-Ab12Cd", Kind::File, true, false, false},
        {".bag.svk.tmp123456", Kind::File, true, false, false},
        {".bag.svk.sorvik-save-Fo1der", Kind::Folder, true, false, false},
        {".bag.svk.sorvik-save-L1nk00", Kind::Link, true, false, false},
    };
    put(dir / "bag.svk", "the user's");
    fs::create_directories(dir / "sub");
    put(dir / "sub" / ".bag.svk.sorvik-save-Ab12Cd", "a subfolder is not looked at");
    makeOld(dir / "sub" / ".bag.svk.sorvik-save-Ab12Cd");
    std::vector<int> held;
    for (const Case& c : cases) {
        const fs::path p = dir / c.name;
        if (c.kind == Kind::File)
            put(p, "partial");
        else if (c.kind == Kind::Folder)
            fs::create_directory(p);
        else
            fs::create_symlink("bag.svk", p);
        if (c.old && c.kind != Kind::Link)
            makeOld(p);
        if (c.locked) {
            int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
            held.push_back(fd);
        }
    }
    size_t expected = 0;
    for (const Case& c : cases)
        expected += c.removed ? 1 : 0;
    EXPECT_EQ(sv::removeStaleSaveFiles(dir.string()), expected);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(dir / c.name)), !c.removed) << c.name;
    EXPECT_EQ(sv::readFileBytes((dir / "bag.svk").string()), "the user's");
    EXPECT_TRUE(fs::exists(dir / "sub" / ".bag.svk.sorvik-save-Ab12Cd"));
    // With its writer gone, the locked one goes too.
    for (int fd : held)
        ::close(fd);
    EXPECT_EQ(sv::removeStaleSaveFiles(dir.string()), 1u);
    // A folder that cannot be listed removes nothing and throws nothing.
    EXPECT_EQ(sv::removeStaleSaveFiles((dir / "missing").string()), 0u);
}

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

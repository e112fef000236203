/*
 * Checks the named data files of one folder: which names are accepted, when observers are told of
 * a write, and how failures are reported without stopping the game. A write passes the name check,
 * creates the folder if needed and replaces the file; observers run only after success, and a
 * failing file is warned about once until a write succeeds again. Failures are real ones, caused
 * by a regular file in the folder's place or by a disk with too little room.
 */
#include "runtime/platform/storage.hpp"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <csignal>
#include <cstring>
#include <iostream>

#include "tests/runtime/platform/temp_folder.hpp"
#include "tests/support/skip_on_web.hpp"

namespace rt {
namespace {

using test::ReadText;
using test::TempFolder;
using test::WriteText;

TEST(Storage, RejectsNamesThatLeaveTheFolder) {
    TempFolder folder;
    Log log;
    Storage storage(folder.path(), log);
    EXPECT_EQ(storage.PathOf("Database.txt"), folder / "Database.txt");
    EXPECT_TRUE(log.Lines().empty());
    for (const char* name : {"", ".", "..", "../escape.txt", "sub/file.txt", "/etc/passwd", "back\\slash"}) {
        // Cleared for each name, so the count of one below belongs to this name alone.
        log.ClearLines();
        EXPECT_TRUE(storage.PathOf(name).empty()) << name;
        EXPECT_EQ(log.CountContaining(LogLevel::Warning, "Invalid data file name"), 1u) << name;
    }
    // Write must apply the same name check as PathOf, and the next line looks in the parent folder
    // to see that nothing landed there.
    EXPECT_FALSE(storage.Write("../escape.txt", "x").ok);
    EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "escape.txt"));
}

TEST(Storage, WritesCreateTheFolderAndTellObserversOfSuccessOnly) {
    TempFolder folder;
    Log log;
    // The subfolder does not exist yet. Exists and Read must cope with that, and the first Write
    // has to create it.
    Storage storage(folder / "data", log);
    std::vector<std::string> written;
    storage.OnWritten([&](const std::string& name) { written.push_back(name); });

    EXPECT_FALSE(storage.Exists("Database.txt"));
    EXPECT_EQ(storage.Read("Database.txt").status, ReadStatus::Missing);
    ASSERT_TRUE(storage.Write("Database.txt", "{\"LevelData\":{}}").ok);
    EXPECT_TRUE(storage.Exists("Database.txt"));
    EXPECT_EQ(storage.Read("Database.txt").text, "{\"LevelData\":{}}");
    EXPECT_EQ(written, std::vector<std::string>{"Database.txt"});

    // A rejected name must not reach the observers, so the list still holds one entry.
    EXPECT_FALSE(storage.Write("..", "x").ok);
    EXPECT_EQ(written.size(), 1u);
    EXPECT_EQ(log.CountContaining(LogLevel::Warning, "playing on"), 0u);
}

TEST(Storage, UnwritableFolderWarnsOncePerFileAndPlaysOn) {
    TempFolder folder;
    WriteText(folder / "not-a-folder", "a regular file");
    Log log;
    // No folder can be created beneath a regular file, whoever runs the test. Permission bits
    // would not do, since root passes over them.
    Storage storage(folder / "not-a-folder" / "hexmarch", log);
    int written = 0;
    storage.OnWritten([&](const std::string&) { ++written; });

    for (int attempt = 0; attempt < 3; ++attempt) {
        const FileResult result = storage.Write("Database.txt", "{}");
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find("Database.txt"), std::string::npos) << result.error;
    }
    // Three failed attempts leave a single line: the warning is given once, while each call still
    // returns its own error.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("Database.txt"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find(std::strerror(ENOTDIR)), std::string::npos) << log.Lines()[0].text;
    EXPECT_EQ(written, 0);
    EXPECT_EQ(ReadText(folder / "not-a-folder"), "a regular file");
}

TEST(Storage, WarnsAgainOnlyAfterAWriteHasSucceeded) {
    TempFolder folder;
    Log log;
    Storage storage(folder / "data", log);
    WriteText(folder / "data", "blocks the folder");
    EXPECT_FALSE(storage.Write("Database.txt", "1").ok);
    EXPECT_FALSE(storage.Write("Database.txt", "2").ok);
    EXPECT_EQ(log.Lines().size(), 1u);

    // With the block gone the third write succeeds, which re-arms the warning. The fourth write
    // fails again and brings the log to two lines.
    std::filesystem::remove(folder / "data");
    EXPECT_TRUE(storage.Write("Database.txt", "3").ok);
    std::filesystem::remove_all(folder / "data");
    WriteText(folder / "data", "blocks the folder again");
    EXPECT_FALSE(storage.Write("Database.txt", "4").ok);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(Storage, StartingRemovesTemporaryFilesOfAnInterruptedWrite) {
    HEXMARCH_SKIP_ON_WEB("no other processes to ask whether a writer runs (kill is a stub)");
    TempFolder folder;
    // Both files are put in place before the Storage is built, because its constructor does the
    // cleaning.
    WriteText(folder / ".Database.txt.tmp-999999999-0", "half written");
    WriteText(folder / "Database.txt", "whole");
    Log log;
    Storage storage(folder.path(), log);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Database.txt"});
    EXPECT_EQ(log.CountContaining(LogLevel::Info, "interrupted write"), 1u);
    EXPECT_EQ(storage.Read("Database.txt").text, "whole");
}

TEST(Storage, MoveAsideKeepsTheDamagedFile) {
    TempFolder folder;
    Log log;
    Storage storage(folder.path(), log);
    ASSERT_TRUE(storage.Write("preferences.json", "{broken").ok);
    const MoveAsideResult moved = storage.MoveAside("preferences.json");
    ASSERT_TRUE(moved.ok) << moved.error;
    EXPECT_FALSE(storage.Exists("preferences.json"));
    EXPECT_EQ(moved.movedTo.parent_path(), folder.path());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // The rest of the name depends on the current time.
    EXPECT_EQ(moved.movedTo.filename().string().rfind("preferences.json.damaged-", 0), 0u);
    EXPECT_EQ(ReadText(moved.movedTo), "{broken");
}

// Runs `write` while the disk is full, in one of two ways: a 16 KiB tmpfs
// mounted on the folder (real ENOSPC, needs the right to mount), or a file
// size limit that stops any file at 4 KiB (EFBIG, always available).
class FullDisk {
  public:
    // SmallTmpfs limits the folder for the object's whole life, FileSizeLimit only the call made
    // inside WhileFull.
    enum class Kind { SmallTmpfs, FileSizeLimit };

    // A mount hides what the folder already holds, so this object must be made before any file is
    // written there. If mounting fails, ready() stays false and the caller has to skip this kind.
    FullDisk(Kind kind, const std::filesystem::path& folder) : kind_(kind), folder_(folder) {
#if !HEXMARCH_ON_WEB
        if (kind_ == Kind::SmallTmpfs)
            ready_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=16k") == 0;
        else
            ready_ = true;
#endif
    }
    // Unmounts only what was mounted. This must happen before the folder is deleted, so the
    // TempFolder has to be declared ahead of this object.
    ~FullDisk() {
#if !HEXMARCH_ON_WEB
        if (kind_ == Kind::SmallTmpfs && ready_) ::umount(folder_.c_str());
#endif
    }
    // A copy would unmount the same folder a second time.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    bool ready() const { return ready_; }

    // The tmpfs is small already, so the write simply runs. For the other kind the limit is set
    // just around the call and put back before returning. The callable must return a value,
    // because it is held while the limit is restored.
    template <class F>
    auto WhileFull(F&& write) {
        if (kind_ == Kind::SmallTmpfs) return write();
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        rlimit small = before;
        // The soft limit alone is lowered, so raising it again needs no special rights.
        small.rlim_cur = 4096;
        auto* previous = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
        ::setrlimit(RLIMIT_FSIZE, &small);
        auto result = write();
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
        return result;
    }

  private:
    Kind kind_;
    std::filesystem::path folder_;
    bool ready_ = false;
};

TEST(Storage, AFullDiskFailsTheWriteAndKeepsTheOldFileWhole) {
    HEXMARCH_SKIP_ON_WEB("node has neither mounts nor file size limits");
    for (FullDisk::Kind kind : {FullDisk::Kind::SmallTmpfs, FullDisk::Kind::FileSizeLimit}) {
        SCOPED_TRACE(kind == FullDisk::Kind::SmallTmpfs ? "small tmpfs" : "file size limit");
        TempFolder folder;
        std::filesystem::create_directories(folder / "data");
        // Destruction runs in reverse: first the storage, then the unmount, then the temporary
        // folder.
        FullDisk disk(kind, folder / "data");
        if (!disk.ready()) {
            std::cout << "no tmpfs could be mounted here; the size-limit case stands in\n";
            // Goes on to the next kind instead of skipping the test, so the size limit case still
            // runs.
            continue;
        }
        Log log;
        Storage storage(folder / "data", log);
        // Small enough to fit under both limits, so this first write succeeds and gives the
        // failing one an old file to preserve.
        const std::string saved = "{\"LevelData\":{\"Level\":7}}";
        ASSERT_TRUE(storage.Write("Database.txt", saved).ok);

        // 64 KiB exceeds both the 16 KiB tmpfs and the 4 KiB file limit, so one text serves both
        // kinds.
        const std::string larger(64 * 1024, 'x');  // more than the disk has room for
        const FileResult result = disk.WhileFull([&] { return storage.Write("Database.txt", larger); });
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find("Database.txt"), std::string::npos) << result.error;
        EXPECT_EQ(storage.Read("Database.txt").text, saved);
        EXPECT_EQ(folder.Names(folder / "data"), std::vector<std::string>{"Database.txt"})
            << "no temporary file left";
        EXPECT_EQ(log.CountContaining(LogLevel::Warning, "Database.txt"), 1u);
    }
}

}  // namespace
}  // namespace rt

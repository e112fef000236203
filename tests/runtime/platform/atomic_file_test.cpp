/*
 * Checks that replacing a file either puts the whole new text in place or leaves what was there
 * untouched, with no temporary file left behind in either case. Each test works on real files in
 * its own TempFolder and compares the folder's full list of names, so leftovers show up. Failures
 * are provoked through the operating system: a file used as a folder, a file size limit, a folder
 * standing at the target. The remaining tests cover reading, clearing out stale temporary files,
 * moving a damaged file aside and the hook that runs after a finished change.
 */
#include "runtime/platform/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "tests/runtime/platform/temp_folder.hpp"
#include "tests/support/skip_on_web.hpp"

namespace rt {
namespace {

using test::ReadText;
using test::TempFolder;
using test::WriteText;
using Names = std::vector<std::string>;

TEST(AtomicFile, CreatesAndReplacesLeavingNoTemporaryFile) {
    TempFolder folder;
    const auto path = folder / "Database.txt";
    ASSERT_TRUE(ReplaceFileAtomically(path, "first").ok);
    EXPECT_EQ(ReadText(path), "first");
    const FileResult replaced = ReplaceFileAtomically(path, "second, longer");
    EXPECT_TRUE(replaced.ok) << replaced.error;
    EXPECT_TRUE(replaced.error.empty());
    EXPECT_EQ(ReadText(path), "second, longer");
    // Empty data is a valid replacement: the file must remain, with length zero.
    ASSERT_TRUE(ReplaceFileAtomically(path, "").ok);
    EXPECT_EQ(ReadText(path), "");
    EXPECT_EQ(folder.Names(), Names{"Database.txt"});
}

TEST(AtomicFile, KeepsThePermissionsOfTheReplacedFile) {
    TempFolder folder;
    const auto path = folder / "private.json";
    WriteText(path, "old");
    // The replacement is a new file with a mode of its own, so the old file's mode has to be
    // carried over to it.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(ReplaceFileAtomically(path, "new").ok);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicFile, FolderThatIsAFileFailsNamingTheFileAndTheReason) {
    TempFolder folder;
    WriteText(folder / "blocker", "a regular file");
    const auto path = folder / "blocker" / "Database.txt";
    const FileResult result = ReplaceFileAtomically(path, "data");
    EXPECT_FALSE(result.ok);
    // The error must name the path the caller asked for, along with the system's text for the
    // failure.
    EXPECT_NE(result.error.find(path.string()), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(std::strerror(ENOTDIR)), std::string::npos) << result.error;
    EXPECT_EQ(folder.Names(), Names{"blocker"});
    EXPECT_EQ(ReadText(folder / "blocker"), "a regular file");
}

// A write that fails half-way (the file-size limit stops it, as a full disk
// would) leaves the old file whole and removes the temporary file.
TEST(AtomicFile, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    HEXMARCH_SKIP_ON_WEB("node has no file size limit to stop the write");
    TempFolder folder;
    const auto path = folder / "Database.txt";
    WriteText(path, "old contents");

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. While it is ignored, a write beyond the limit fails
    // with EFBIG instead, which is the error expected below.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the saved value can be
    // put back without special rights.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileResult result = ReplaceFileAtomically(path, std::string(64 * 1024, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler belong to the whole process, so both are restored before any expectation
    // can fail and print.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(path.string()), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(std::strerror(EFBIG)), std::string::npos) << result.error;
    EXPECT_EQ(ReadText(path), "old contents");
    EXPECT_EQ(folder.Names(), Names{"Database.txt"});
}

TEST(AtomicFile, FailedRenameLeavesTheTargetAndNoTemporaryFile) {
    TempFolder folder;
    const auto path = folder / "Database.txt";
    std::filesystem::create_directory(path);  // a non-empty folder where the file should go
    WriteText(path / "inside", "kept");
    // Writing the data beside the target can succeed, but a regular file cannot be renamed over a
    // folder. The failure thus comes at the last step, when a temporary file already exists and
    // has to be removed.
    const FileResult result = ReplaceFileAtomically(path, "data");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(path.string()), std::string::npos) << result.error;
    EXPECT_EQ(folder.Names(), Names{"Database.txt"});
    EXPECT_EQ(ReadText(path / "inside"), "kept");
}

TEST(AtomicFile, ReadTellsMissingFromUnreadable) {
    TempFolder folder;
    // The length is given because the text contains a NUL byte: 4 letters, a newline, the NUL and
    // 6 letters make 12. Without it the string would end after the newline.
    WriteText(folder / "a.txt", std::string("line\n\0binary", 12));
    const ReadResult ok = ReadWholeFile(folder / "a.txt");
    EXPECT_EQ(ok.status, ReadStatus::Ok);
    EXPECT_EQ(ok.text, std::string("line\n\0binary", 12));

    const ReadResult missing = ReadWholeFile(folder / "absent.txt");
    EXPECT_EQ(missing.status, ReadStatus::Missing);
    EXPECT_NE(missing.error.find("absent.txt"), std::string::npos);

    // A folder exists but cannot be read as a file, so it must not be reported as Missing.
    const ReadResult folderRead = ReadWholeFile(folder.path());
    EXPECT_EQ(folderRead.status, ReadStatus::Unreadable);
    EXPECT_NE(folderRead.error.find(folder.path().string()), std::string::npos) << folderRead.error;
    EXPECT_TRUE(folderRead.text.empty());
}

TEST(AtomicFile, RemovesOnlyStaleTemporaryFiles) {
    HEXMARCH_SKIP_ON_WEB("no other processes to ask whether a writer runs (kill is a stub)");
    TempFolder folder;
    // The parent process is running during the test, so its id stands for a live writer other than
    // this process.
    const std::string live = ".Database.txt.tmp-" + std::to_string(::getppid()) + "-0";  // its writer runs
    // The first two names are the ones removed: one writer is gone, and "garbled" holds no process
    // id to ask about. The others stay because they lack the leading dot, the ".tmp-" part or, as
    // in ".tmp-1-2", a file name before it.
    for (const char* name :
         {".preferences.json.tmp-999999999-3",  // writer long gone (beyond pid_max)
          ".Database.txt.tmp-garbled", "Database.txt", ".hidden", "notes.tmp-1", ".tmp-1-2"}) {
        WriteText(folder / name, "x");
    }
    WriteText(folder / live, "x");
    EXPECT_EQ(RemoveStaleTemporaryFiles(folder.path()), 2);
    EXPECT_EQ(folder.Names(), (Names{live, ".hidden", ".tmp-1-2", "Database.txt", "notes.tmp-1"}));
    EXPECT_EQ(RemoveStaleTemporaryFiles(folder / "absent"), 0);
}

TEST(AtomicFile, MoveAsideNamesTheCopyByUtcTimeAndNeverOverwrites) {
    TempFolder folder;
    const auto path = folder / "preferences.json";
    // 2024-03-05 06:07:08 UTC
    const auto when = std::chrono::system_clock::from_time_t(1709618828);
    const std::string stamp = "preferences.json.damaged-20240305T060708";
    // The time is the same in each round, so the names collide: "one" takes the plain stamp, "two"
    // gets "-1" and "three" gets "-2".
    for (const char* contents : {"one", "two", "three"}) {
        WriteText(path, contents);
        const MoveAsideResult moved = MoveAside(path, when);
        ASSERT_TRUE(moved.ok) << moved.error;
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_EQ(folder.Names(), (Names{stamp, stamp + "-1", stamp + "-2"}));
    EXPECT_EQ(ReadText(folder / stamp), "one");
    EXPECT_EQ(ReadText(folder / (stamp + "-2")), "three");

    // The last round moved the file away, so nothing is left at the path and the call must fail.
    const MoveAsideResult missing = MoveAside(path, when);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find(path.string()), std::string::npos);
}

// The browser build copies the folder to IndexedDB from this hook, so it must
// run after each change is in place, and only then.
std::vector<Names> seenByHook;
TEST(AtomicFile, DurableChangeHookSeesEachFinishedChangeAndNoFailedOne) {
    TempFolder folder;
    seenByHook.clear();
    // The hook is given the folder that changed, not the file. It lists the folder at that moment,
    // so a temporary file still present would appear in the recorded names.
    SetDurableChangeHook([](const std::filesystem::path& changed) {
        Names names;
        for (const auto& entry : std::filesystem::directory_iterator(changed))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        seenByHook.push_back(names);
    });
    const auto when = std::chrono::system_clock::from_time_t(1709618828);
    EXPECT_TRUE(ReplaceFileAtomically(folder / "Database.txt", "{}").ok);
    EXPECT_TRUE(MoveAside(folder / "Database.txt", when).ok);
    EXPECT_FALSE(ReplaceFileAtomically(folder / "missing" / "x" / "Database.txt", "{}").ok);
    EXPECT_FALSE(MoveAside(folder / "Database.txt", when).ok);
    // The hook would otherwise stay set for the tests that run after this one.
    SetDurableChangeHook(nullptr);
    // Four calls were made but two entries are expected, one for each call that succeeded.
    EXPECT_EQ(seenByHook, (std::vector<Names>{{"Database.txt"}, {"Database.txt.damaged-20240305T060708"}}));
}

}  // namespace
}  // namespace rt

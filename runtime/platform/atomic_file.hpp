#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace rt {

// Outcome of a file operation. `error` names the file and the OS reason.
struct FileResult {
    bool ok = false;
    std::string error;
    explicit operator bool() const { return ok; }
};

enum class ReadStatus {
    Ok,          // `text` holds the whole file
    Missing,     // no file at the path (not an error for callers that create it)
    Unreadable,  // present but could not be read (permissions, a folder, I/O error)
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string text;   // the contents when Ok, else empty
    std::string error;  // names the file and the reason when not Ok
    bool ok() const { return status == ReadStatus::Ok; }
};

struct MoveAsideResult {
    bool ok = false;
    std::string error;
    std::filesystem::path movedTo;  // the new name when ok
    explicit operator bool() const { return ok; }
};

// Replaces the file at `path` with `contents` so that a reader (or a start after
// a crash or power loss) sees either the old file or the new one, never a mix:
// writes `.<filename>.tmp-<pid>-<n>` in the same folder, fsyncs it, renames it
// over the target, then fsyncs the folder. On failure the temporary file is
// removed and the old file is untouched. A failing fsync of the folder after the
// rename is not reported: the new contents are already in place.
FileResult ReplaceFileAtomically(const std::filesystem::path& path, std::string_view contents);

// Reads the whole file. Missing when there is no file at the path.
ReadResult ReadWholeFile(const std::filesystem::path& path);

// True for names ReplaceFileAtomically gives its temporary files.
bool IsTemporaryFileName(std::string_view fileName);

// Removes the temporary files left in `folder` by writes that never finished
// (a crash between creating and renaming). A temporary file whose writer
// process is still running is left alone. Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

// Renames a damaged file to `<name>.damaged-<UTC yyyymmddThhmmss>` (with "-1",
// "-2"... added when that name is taken) in the same folder, so the player's data
// is kept for inspection rather than overwritten.
MoveAsideResult MoveAside(const std::filesystem::path& damaged);
MoveAsideResult MoveAside(const std::filesystem::path& damaged, std::chrono::system_clock::time_point now);

// Called with the folder after every successful replacement or move aside. A
// front end whose files live in memory until it copies them to lasting
// storage (the browser's IndexedDB) sets it once, before the first write.
using DurableChangeHook = void (*)(const std::filesystem::path& folder);
void SetDurableChangeHook(DurableChangeHook hook);

}  // namespace rt

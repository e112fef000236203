#pragma once
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/platform/atomic_file.hpp"
#include "runtime/platform/log.hpp"

namespace rt {

// The persistent data folder: plain file names inside one folder, every write
// atomic. A folder that cannot be written costs one warning per file (repeated
// only after a write of that file has succeeded again); the game plays on from
// what it holds in memory.
class Storage {
  public:
    // Removes temporary files of interrupted writes if the folder exists. The
    // folder itself is created by the first write.
    Storage(std::filesystem::path folder, Log& log);
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }

    // The folder joined with `fileName`. A name that is empty, ".", "..", or holds
    // a path separator or a NUL is a programming error: warns, returns {}.
    std::filesystem::path PathOf(std::string_view fileName) const;

    // Creates the folder if needed and replaces the file atomically. Observers are
    // told of each successful write.
    FileResult Write(std::string_view fileName, std::string_view contents);

    ReadResult Read(std::string_view fileName) const;
    bool Exists(std::string_view fileName) const;

    // Renames a damaged file aside (see rt::MoveAside). Does not log.
    MoveAsideResult MoveAside(std::string_view fileName);

    // Called with the file name after each successful Write.
    void OnWritten(std::function<void(const std::string& fileName)> observer);

  private:
    std::filesystem::path folder_;
    Log& log_;
    std::vector<std::function<void(const std::string&)>> observers_;
    std::set<std::string, std::less<>> failingFiles_;  // warned about; quiet until a write succeeds
};

}  // namespace rt

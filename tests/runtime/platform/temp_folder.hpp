/*
 * Gives a test a private folder on disk, plus helpers that write and read whole files in one call.
 * The folder lives exactly as long as its TempFolder object, so anything still using the folder
 * must be finished before that object goes out of scope.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rt::test {

// A fresh, empty folder under the system's temporary folder, removed afterwards.
class TempFolder {
  public:
    TempFolder() {
        // Shared by the whole process, so two folders made in one test get different names.
        static int counter = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            "hexmarch-platform-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        // The test info is null when no test is running, for example in a global set-up.
        if (info != nullptr) name += std::string("-") + info->name();
        // Parameterised tests have a '/' in their names, which would otherwise create nested
        // folders.
        std::replace(name.begin(), name.end(), '/', '_');
        path_ = std::filesystem::temp_directory_path() / name;
        // A crashed earlier run with the same process id may have left this folder behind.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The overload with an error code reports failure without throwing, as a destructor must
        // not throw.
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Sorted names of everything directly inside `folder` (the temp folder by default).
    std::vector<std::string> Names(const std::filesystem::path& folder = {}) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? path_ : folder)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no defined order, so sorting makes the result comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path path_;
};

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that can't be opened reads as empty text, so check for existence separately where that
// matters.
inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace rt::test

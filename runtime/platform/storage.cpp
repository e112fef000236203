/*
 * Gives access to files in one folder by plain file name. PathOf() checks the name and returns an
 * empty path for a bad one, which the other methods turn into a failure result or false. Write()
 * creates the folder when needed, replaces the file, warns at the start of a run of failures and
 * tells the observers about each success.
 */
#include "runtime/platform/storage.hpp"

namespace rt {
namespace {

const char* NameProblem(std::string_view name) {
    if (name.empty()) return "empty";
    if (name == "." || name == "..") return "not a file name";
    // The length 3 is given explicitly because the set contains a NUL, at which a plain literal
    // would end.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        return "holds a path separator or a NUL";
    }
    return nullptr;
}

}  // namespace

Storage::Storage(std::filesystem::path folder, Log& log) : folder_(std::move(folder)), log_(log) {
    std::error_code error;
    // A folder that does not exist yet has nothing to clean up; the first Write() creates it.
    if (!std::filesystem::is_directory(folder_, error)) return;
    const int removed = RemoveStaleTemporaryFiles(folder_);
    if (removed > 0) {
        log_.Info("Removed " + std::to_string(removed) + " temporary file(s) of an interrupted write in \"" +
                  folder_.string() + "\"");
    }
}

std::filesystem::path Storage::PathOf(std::string_view fileName) const {
    if (const char* problem = NameProblem(fileName)) {
        log_.Warning("Invalid data file name \"" + std::string(fileName) + "\": " + problem);
        return {};
    }
    return folder_ / fileName;
}

FileResult Storage::Write(std::string_view fileName, std::string_view contents) {
    const std::filesystem::path path = PathOf(fileName);
    if (path.empty()) return {false, "invalid data file name \"" + std::string(fileName) + "\""};

    FileResult result;
    std::error_code error;
    if (!folder_.empty()) std::filesystem::create_directories(folder_, error);
    // Still clear when folder_ is empty or the folder already exists, since neither case is an
    // error.
    if (error) {
        result = {false, "cannot write \"" + path.string() + "\" (creating the folder \"" + folder_.string() +
                             "\"): " + error.message()};
    } else {
        result = ReplaceFileAtomically(path, contents);
    }

    // Holds the names whose last write failed, so a file that keeps failing is reported once.
    // Failure, failure, success, failure gives two warnings, because the success removes the name.
    const auto failing = failingFiles_.find(fileName);
    if (!result.ok) {
        if (failing == failingFiles_.end()) {
            failingFiles_.emplace(fileName);
            log_.Warning(result.error + "; playing on without saving it");
        }
        return result;
    }
    if (failing != failingFiles_.end()) failingFiles_.erase(failing);
    const std::string name(fileName);
    // Iterating over observers_ itself would break if a push_back moved its elements. An observer
    // added during this loop is first called at the next successful write.
    const auto observers = observers_;  // an observer may register another one
    for (const auto& observer : observers) observer(name);
    return result;
}

ReadResult Storage::Read(std::string_view fileName) const {
    const std::filesystem::path path = PathOf(fileName);
    if (path.empty()) {
        return {ReadStatus::Unreadable, {}, "invalid data file name \"" + std::string(fileName) + "\""};
    }
    return ReadWholeFile(path);
}

bool Storage::Exists(std::string_view fileName) const {
    const std::filesystem::path path = PathOf(fileName);
    std::error_code error;
    // A failed lookup counts as absent, as the error_code overload does not throw for it.
    return !path.empty() && std::filesystem::exists(path, error);
}

MoveAsideResult Storage::MoveAside(std::string_view fileName) {
    const std::filesystem::path path = PathOf(fileName);
    if (path.empty()) return {false, "invalid data file name \"" + std::string(fileName) + "\"", {}};
    // The qualifier is needed: inside the class, the plain name finds this member and hides the
    // free function.
    return rt::MoveAside(path);
}

void Storage::OnWritten(std::function<void(const std::string& fileName)> observer) {
    observers_.push_back(std::move(observer));
}

}  // namespace rt

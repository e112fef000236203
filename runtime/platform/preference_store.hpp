#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "runtime/platform/atomic_file.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/storage.hpp"

namespace rt {

// The key-value preference store: one JSON object in "preferences.json" in the
// data folder, keys in the order they were first set. Read at construction;
// Set* and Delete* change memory only, Save() writes the file (atomically).
//
// A damaged file (unreadable, empty, not JSON, truncated, not an object) gives
// one warning naming it and the problem, is moved aside before anything can
// overwrite it, and the store starts empty. If it cannot be moved aside, Save()
// refuses to write over it for the rest of the run. A getter finding a value of
// another kind under its key returns its default (an integer serves as a float).
class PreferenceStore {
  public:
    static constexpr std::string_view kFileName = "preferences.json";

    PreferenceStore(Storage& storage, Log& log);
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool HasKey(std::string_view key) const;

    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    // Written with the shortest decimal that reads back as the same float. NaN and
    // infinities have no JSON form: they are stored as null, so GetFloat gives its default.
    void SetFloat(std::string_view key, float value);

    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every value to the file, replacing it atomically.
    FileResult Save();

    // Reads the file again (as at construction), dropping unsaved changes.
    void Reload();

    bool HasUnsavedChanges() const { return unsaved_; }
    const nlohmann::ordered_json& Values() const { return values_; }

  private:
    const nlohmann::ordered_json* Find(std::string_view key) const;

    Storage& storage_;
    Log& log_;
    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
    bool unsaved_ = false;
    bool saveBlocked_ = false;  // a damaged file could not be moved aside
};

}  // namespace rt

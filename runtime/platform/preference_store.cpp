/*
 * Keeps the preferences as one JSON object in memory and moves it to and from the file through
 * Storage. Reload() fills the object, the getters look keys up through Find() and check the kind
 * of the value, and the setters and deletions change the object and mark it unsaved until a Save()
 * succeeds. When a damaged file cannot be moved aside, a flag set by Reload() makes Save() refuse.
 */
#include "runtime/platform/preference_store.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace rt {
namespace {

using Json = nlohmann::ordered_json;

// Also true for text of length zero, where the search finds nothing either.
bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// The parser's message without its "[json.exception.parse_error.101] " prefix.
std::string ParseMessage(const std::exception& error) {
    std::string_view message = error.what();
    if (!message.empty() && message.front() == '[') {
        const size_t end = message.find("] ");
        if (end != std::string_view::npos) message.remove_prefix(end + 2);
    }
    return std::string(message);
}

// The double closest to the shortest decimal form of `value`, so the file
// shows 0.1 rather than 0.10000000149011612; it reads back as the same float.
double ShortestDouble(float value) {
    // to_chars without a format gives the shortest text that reads back as the same float. It
    // writes no terminator, so one byte is held back for the NUL that strtod needs.
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
    if (error != std::errc()) return value;
    *end = '\0';
    return std::strtod(text, nullptr);
}

}  // namespace

PreferenceStore::PreferenceStore(Storage& storage, Log& log) : storage_(storage), log_(log) { Reload(); }

void PreferenceStore::Reload() {
    // Reset first, so every return below leaves a usable store: empty, with nothing unsaved and
    // saving allowed, unless a later step changes that.
    values_ = Json::object();
    unsaved_ = false;
    saveBlocked_ = false;

    const ReadResult read = storage_.Read(kFileName);
    // A missing file is not damage: the store stays empty without a warning, and Save() can create
    // the file.
    if (read.status == ReadStatus::Missing) return;

    std::string problem;
    if (read.status == ReadStatus::Unreadable) {
        problem = read.error;
    } else if (IsBlank(read.text)) {
        problem = "the file is empty";
    } else {
        try {
            // Parsed into a local, so an exception leaves values_ as the empty object set above.
            Json parsed = Json::parse(read.text);
            // Valid JSON of another kind counts as damage too: `[1, 2]` is reported as "it holds a
            // JSON array, not an object".
            if (parsed.is_object()) {
                values_ = std::move(parsed);
                return;
            }
            problem = std::string("it holds a JSON ") + parsed.type_name() + ", not an object";
        } catch (const Json::exception& error) {
            problem = "not valid JSON: " + ParseMessage(error);
        }
    }

    const std::string path = storage_.PathOf(kFileName).string();
    const MoveAsideResult moved = storage_.MoveAside(kFileName);
    if (moved.ok) {
        log_.Warning("Preferences file \"" + path + "\" is damaged (" + problem + "); moved it aside to \"" +
                     moved.movedTo.filename().string() + "\" and started with empty preferences");
    } else {
        // Stays set until the next Reload(), which clears it and tries the file again.
        saveBlocked_ = true;
        log_.Warning("Preferences file \"" + path + "\" is damaged (" + problem +
                     ") and could not be moved aside (" + moved.error +
                     "); started with empty preferences, which will not be saved over it");
    }
}

const Json* PreferenceStore::Find(std::string_view key) const {
    const auto it = values_.find(std::string(key));
    // The pointer leads into values_, and ordered_json keeps its members in a vector, so an
    // insertion or erasure can invalidate it. The getters use it at once and do not keep it.
    return it == values_.end() ? nullptr : &*it;
}

bool PreferenceStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Json* value = Find(key);
    if (value == nullptr || !value->is_string()) return std::string(defaultValue);
    return value->get<std::string>();
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const Json* value = Find(key);
    if (value == nullptr) return defaultValue;
    // Unsigned is tested first because is_number_integer() is true for unsigned values as well.
    // Read as int64_t, 18446744073709551615 would wrap to -1 and pass the range check below; here
    // it is above INT_MAX and gives the default.
    if (value->is_number_unsigned()) {
        const auto number = value->get<uint64_t>();
        return number <= static_cast<uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(number)
                                                                                : defaultValue;
    }
    if (value->is_number_integer()) {
        const auto number = value->get<int64_t>();
        const bool fits =
            number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
        return fits ? static_cast<int>(number) : defaultValue;
    }
    // Numbers stored as floating point end here as well: 3.0 gives the default and is not
    // converted to 3.
    return defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const Json* value = Find(key);
    if (value == nullptr || !value->is_number()) return defaultValue;
    const auto number = value->get<double>();
    constexpr float kLargest = std::numeric_limits<float>::max();
    if (std::fabs(number) <= kLargest) return static_cast<float>(number);
    // The shortest text of the largest float ("3.4028235e+38") reads back as a
    // double just above it; it still rounds to that float. Beyond: no float holds it.
    const double roundsToLargest = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    // The limit, 2^128 - 2^103, is the midpoint between the largest float, 2^128 - 2^104, and
    // 2^128. The comparison is strict, so the midpoint itself already gives the default.
    if (std::fabs(number) < roundsToLargest) return number > 0 ? kLargest : -kLargest;
    return defaultValue;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    // Setting an existing key keeps its place in the order but replaces the kind of its value:
    // after SetInt and then SetString on one key, GetInt gives its default.
    values_[std::string(key)] = std::string(value);
    unsaved_ = true;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    unsaved_ = true;
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    // A null still occupies the key, so HasKey() is true after storing NaN.
    values_[std::string(key)] = std::isfinite(value) ? Json(ShortestDouble(value)) : Json(nullptr);
    unsaved_ = true;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    // Deleting an absent key changes nothing, so it does not mark the store unsaved.
    if (values_.erase(std::string(key)) > 0) unsaved_ = true;
}

void PreferenceStore::DeleteAll() {
    // Tested before the object is replaced, while it still shows whether there was anything to
    // delete.
    if (!values_.empty()) unsaved_ = true;
    values_ = Json::object();
}

FileResult PreferenceStore::Save() {
    if (saveBlocked_) {
        return {false,
                "not saving \"" + std::string(kFileName) + "\": the damaged file could not be moved aside"};
    }
    // Invalid UTF-8 in a string is written as U+FFFD rather than failing the save.
    const std::string text = values_.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    FileResult result = storage_.Write(kFileName, text);
    // After a failed write the changes still count as unsaved, so a caller can see that and try
    // again.
    if (result.ok) unsaved_ = false;
    return result;
}

}  // namespace rt

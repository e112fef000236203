/*
 * Converts settings to and from JSON text by walking one table of names and member pointers, so
 * writing and reading cannot disagree on a field.
 */
#include "runtime/platform/settings.hpp"

#include <nlohmann/json.hpp>

namespace rt {
namespace {

using Json = nlohmann::ordered_json;

struct Field {
    const char* name;
    bool Settings::*member;
};
// A setting missing from this table is neither written nor read. The order here is the order in
// the text.
constexpr Field kFields[] = {
    {"sound", &Settings::sound},
    {"music", &Settings::music},
    {"vibration", &Settings::vibration},
    {"fullscreen", &Settings::fullscreen},
};

}  // namespace

std::string SettingsToJson(const Settings& settings) {
    Json json = Json::object();
    for (const Field& f : kFields) json[f.name] = settings.*f.member;
    return json.dump();
}

bool SettingsFromJson(std::string_view text, Settings& out, std::string& error) {
    // With exceptions turned off, a syntax error comes back as a discarded value.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!json.is_object()) {
        error = std::string("it holds a JSON ") + json.type_name() + ", not an object";
        return false;
    }
    // Filled apart from `out`, so a bad later field cannot leave it half changed; absent fields
    // keep their defaults.
    Settings read;
    for (const Field& f : kFields) {
        const auto it = json.find(f.name);
        if (it == json.end()) continue;
        if (!it->is_boolean()) {
            error = std::string("field '") + f.name + "' is not true or false";
            return false;
        }
        read.*f.member = it->get<bool>();
    }
    out = read;
    return true;
}

}  // namespace rt

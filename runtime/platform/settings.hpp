#pragma once
// The player's settings: sound, music, vibration and, where the front end has
// one, fullscreen. Kept in the preference store as the JSON text of an object
// with one true/false field each.
#include <string>
#include <string_view>

namespace rt {

struct Settings {
    bool sound = true;
    bool music = true;
    bool vibration = true;
    bool fullscreen = false;

    bool operator==(const Settings&) const = default;
};

std::string SettingsToJson(const Settings& settings);

// Reads the stored text into `out`. A field the text lacks takes its default
// (a record written before that setting existed); fields it does not know are
// passed over. On a problem `out` is left alone, false is returned and `error`
// says what is wrong, naming the field where one is.
bool SettingsFromJson(std::string_view text, Settings& out, std::string& error);

}  // namespace rt

/*
 * Keeps the current settings in step with their stored record and the haptics. Loading and
 * changing both end in Apply, while Set also saves and then notifies. ToggleMute goes through Set,
 * with beforeMute_ remembering what to restore.
 */
#include "runtime/platform/settings_store.hpp"

#include <string>

namespace rt {

SettingsStore::SettingsStore(PreferenceStore& preferences, Haptics& haptics, Log& log)
    : preferences_(preferences), haptics_(haptics), log_(log) {
    Reload();
}

void SettingsStore::Reload() {
    // Starts from the defaults, which stay in force when there is no record or parsing fails.
    current_ = Settings{};
    const std::string key(kKey);
    const auto stored = preferences_.Values().find(key);
    if (stored != preferences_.Values().end()) {
        std::string text, error;
        if (stored->is_string()) {
            text = stored->get<std::string>();
            SettingsFromJson(text, current_, error);
        } else {
            text = stored->dump();
            error = "the stored value is not a string";
        }
        if (!error.empty()) {
            log_.Warning("The stored \"" + key + "\" in " + std::string(PreferenceStore::kFileName) +
                         " is not a valid settings record (" + error +
                         "); using the default settings and keeping the damaged text under \"" +
                         std::string(kBackupKey) + "\"");
            // SetString changes memory only; the save inside Store then writes the backup and the
            // replacement record together.
            preferences_.SetString(kBackupKey, text);
            Store();
        }
    }
    // Lets the first unmute fall back on the loaded sound and music values. Reload does not raise
    // `changed`.
    beforeMute_ = current_;
    Apply();
}

void SettingsStore::Set(const Settings& settings) {
    if (settings == current_) return;
    current_ = settings;
    Store();
    // Applied before `changed` is raised, so observers find the haptics already switched.
    Apply();
    changed.Raise();
}

void SettingsStore::ToggleMute() {
    Settings next = current_;
    if (current_.sound || current_.music) {
        // With sound on and music off, this call turns both off and the next brings back sound
        // alone.
        beforeMute_ = current_;
        next.sound = next.music = false;
    } else if (beforeMute_.sound || beforeMute_.music) {
        next.sound = beforeMute_.sound;
        next.music = beforeMute_.music;
    } else {
        // Nothing audible to restore, as when the loaded record had both off, so both go on.
        next.sound = next.music = true;
    }
    Set(next);
}

void SettingsStore::Store() {
    preferences_.SetString(kKey, SettingsToJson(current_));
    // A failed save leaves the new record in the preference store's memory, where a later save
    // picks it up.
    if (FileResult written = preferences_.Save(); !written)
        log_.Warning("The settings could not be written to the preference store (" + written.error +
                     "); they stay in force for this run and are written with the next change");
}

void SettingsStore::Apply() { haptics_.SetEnabled(current_.vibration); }

}  // namespace rt

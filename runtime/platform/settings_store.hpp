#pragma once
// The player's settings as a service: read from the preference store when it
// is made, written back whenever they change, and applied to the services
// that honour them (vibration to the haptics here; sound and music, and
// fullscreen, by whoever owns the mixer and the window, on `changed`).
//
// A stored record that cannot be read gives one warning naming the key and
// the problem, is kept under kBackupKey so nothing the player had is lost,
// and the defaults are used (and stored) instead.
#include <string_view>

#include "runtime/core/event_entry.hpp"
#include "runtime/platform/haptics.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/preference_store.hpp"
#include "runtime/platform/settings.hpp"

namespace rt {

class SettingsStore {
  public:
    static constexpr std::string_view kKey = "Settings";
    static constexpr std::string_view kBackupKey = "Settings.damaged";

    SettingsStore(PreferenceStore& preferences, Haptics& haptics, Log& log);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const Settings& current() const { return current_; }
    // Keeps, stores and applies `settings`; raises `changed` when anything differs.
    void Set(const Settings& settings);
    // Sound and music off together; when both are off, back as they were
    // before (both on if they were never muted this way).
    void ToggleMute();

    // Reads the stored record again (as at construction).
    void Reload();

    // Whether this front end has a fullscreen to switch; the settings panel
    // shows that row only then.
    bool fullscreenOffered() const { return fullscreenOffered_; }
    void SetFullscreenOffered(bool offered) { fullscreenOffered_ = offered; }

    // Raised after every change, with the new settings current.
    Action<> changed;

  private:
    void Store();
    void Apply();

    PreferenceStore& preferences_;
    Haptics& haptics_;
    Log& log_;
    Settings current_;
    Settings beforeMute_;
    bool fullscreenOffered_ = false;
};

}  // namespace rt

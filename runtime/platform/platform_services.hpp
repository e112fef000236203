#pragma once
#include <cstdint>
#include <filesystem>

#include "runtime/platform/analytics_client.hpp"
#include "runtime/platform/haptics.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/operating_system.hpp"
#include "runtime/platform/player_pause.hpp"
#include "runtime/platform/preference_store.hpp"
#include "runtime/platform/random.hpp"
#include "runtime/platform/settings_store.hpp"
#include "runtime/platform/social_client.hpp"
#include "runtime/platform/storage.hpp"

namespace rt {

struct PlatformOptions {
    std::filesystem::path dataFolder;  // empty: DefaultDataFolder()
    uint64_t seed = 1;
    bool echoLog = false;
};

// One of each platform service, owned together (the runtime's World owns one).
// The services refer to each other, so this object neither copies nor moves.
class PlatformServices {
  public:
    explicit PlatformServices(PlatformOptions options = {});
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    Log& log() { return log_; }
    Random& random() { return random_; }
    Storage& storage() { return storage_; }
    PreferenceStore& preferences() { return preferences_; }
    Haptics& haptics() { return haptics_; }
    SettingsStore& settings() { return settings_; }
    PlayerPause& pause() { return pause_; }
    AnalyticsClient& analytics() { return analytics_; }
    SocialClient& social() { return social_; }
    OperatingSystem operatingSystem() const { return operatingSystem_; }

    const Log& log() const { return log_; }
    const Storage& storage() const { return storage_; }
    const PreferenceStore& preferences() const { return preferences_; }
    const Haptics& haptics() const { return haptics_; }
    const SettingsStore& settings() const { return settings_; }

    // Pretend to run on another system (tests of the iOS start-up path).
    void SetOperatingSystem(OperatingSystem system) { operatingSystem_ = system; }

  private:
    // Declaration order is construction order: the log first, so the others can warn.
    Log log_;
    Random random_;
    Storage storage_;
    PreferenceStore preferences_;
    Haptics haptics_;
    SettingsStore settings_;  // after the store it reads and the haptics it switches
    PlayerPause pause_;
    AnalyticsClient analytics_;
    SocialClient social_;
    OperatingSystem operatingSystem_ = CurrentOperatingSystem();
};

}  // namespace rt

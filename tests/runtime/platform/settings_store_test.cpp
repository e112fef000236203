/*
 * Runs a SettingsStore on real preference files and checks what it loads, saves and passes on to
 * the haptics. Settings travel as JSON text under one key, from the store through PreferenceStore
 * and Storage to a temporary folder. A restart is played by building new objects on the same
 * folder or the same preferences. The other tests cover incomplete and damaged records, vibration
 * switched off and the mute toggle.
 */
#include "runtime/platform/settings_store.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/runtime/platform/temp_folder.hpp"

namespace rt {
namespace {

using test::TempFolder;

// A data folder, and the services a settings store stands on.
struct Services {
    // The order of the members matters: storage is built from the folder and the log, and
    // preferences from storage and the log. Destruction runs the other way, so the folder goes
    // last.
    TempFolder folder;
    Log log;
    Storage storage{folder.path(), log};
    PreferenceStore preferences{storage, log};
    Haptics haptics;
};

TEST(SettingsStore, SettingsSurviveARestartAndReachTheHaptics) {
    Services s;
    {
        SettingsStore store(s.preferences, s.haptics, s.log);
        EXPECT_EQ(store.current(), Settings{}) << "the defaults when nothing is stored";
        EXPECT_FALSE(s.preferences.HasKey(SettingsStore::kKey)) << "defaults alone write nothing";
        int changes = 0;
        struct Counter {
            // A local struct cannot use the function's local variables, so it reaches the count
            // through a pointer.
            int* n;
            void Changed() { ++*n; }
        } counter{&changes};
        store.changed.Register<&Counter::Changed>(&counter);
        store.Set({.sound = false, .music = true, .vibration = false, .fullscreen = true});
        store.Set({.sound = false, .music = true, .vibration = false, .fullscreen = true});
        EXPECT_EQ(changes, 1) << "setting the same again is no change";
        // The counter is destroyed before the store, so it is unregistered first and the store
        // keeps no pointer to a dead object.
        store.changed.Unregister<&Counter::Changed>(&counter);
    }
    // A new run: the preference file is read afresh.
    Log log;
    // Only the folder is shared with the first run, so the values found below must have come from
    // disk.
    Storage storage(s.folder.path(), log);
    PreferenceStore preferences(storage, log);
    Haptics haptics;
    SettingsStore store(preferences, haptics, log);
    EXPECT_EQ(store.current(),
              (Settings{.sound = false, .music = true, .vibration = false, .fullscreen = true}));
    EXPECT_FALSE(haptics.enabled()) << "vibration off is in force from the start";
    EXPECT_EQ(log.CountContaining(LogLevel::Warning, ""), 0u);
}

TEST(SettingsStore, ARecordFromBeforeASettingExistedKeepsThatSettingsDefault) {
    Services s;
    // The record lacks three settings and has an unknown field. The known value is used, the
    // missing ones take their defaults, "later" is ignored, and none of this counts as damage, so
    // no backup is made.
    s.preferences.SetString(SettingsStore::kKey, R"({"sound": false, "later": 3})");
    SettingsStore store(s.preferences, s.haptics, s.log);
    EXPECT_EQ(store.current(), (Settings{.sound = false}));
    EXPECT_FALSE(s.preferences.HasKey(SettingsStore::kBackupKey));
}

TEST(SettingsStore, ADamagedRecordIsKeptAsideAndTheDefaultsAreUsedAndStored) {
    struct Case {
        const char* what;
        const char* stored;  // the text under the key (a number when `asNumber`)
        bool asNumber;
        const char* problem;  // in the warning
    };
    // The third record has a valid "sound": false, yet plain defaults are expected: one bad field
    // rejects the whole record.
    const Case cases[] = {
        {"not JSON", "{\"sound\": fal", false, "not valid JSON"},
        {"not an object", "[false]", false, "JSON array, not an object"},
        {"a field of the wrong kind", R"({"sound": false, "music": "off"})", false,
         "field 'music' is not true or false"},
        {"not a string", "7", true, "the stored value is not a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Services s;
        {
            // The file as an earlier run left it.
            PreferenceStore earlier(s.storage, s.log);
            if (c.asNumber) {
                earlier.SetInt(SettingsStore::kKey, std::stoi(c.stored));
            } else {
                earlier.SetString(SettingsStore::kKey, c.stored);
            }
            earlier.SetString("LeaderboardData", "{}");
            ASSERT_TRUE(earlier.Save().ok);
        }
        // These preferences were built before the file was written, so they must read it again to
        // see the record.
        s.preferences.Reload();
        // Switched off beforehand, so that finding the haptics on afterwards shows the store
        // applied the default.
        s.haptics.SetEnabled(false);
        SettingsStore store(s.preferences, s.haptics, s.log);
        EXPECT_EQ(store.current(), Settings{});
        EXPECT_TRUE(s.haptics.enabled()) << "the default vibration is applied";
        // This one stops the test on failure, because the message of the next check reads the last
        // log line, which must exist.
        ASSERT_EQ(s.log.CountContaining(LogLevel::Warning, "\"Settings\""), 1u);
        EXPECT_EQ(s.log.CountContaining(LogLevel::Warning, c.problem), 1u) << s.log.Lines().back().text;

        // On disk now: the damaged text kept, the defaults stored, the other keys untouched.
        PreferenceStore after(s.storage, s.log);
        // For the numeric case the backup holds the number as text, "7".
        EXPECT_EQ(after.GetString(SettingsStore::kBackupKey), c.stored);
        EXPECT_EQ(after.GetString("LeaderboardData"), "{}");
        // Sound is set by hand first, so the comparison tests what was read from the stored text
        // rather than a freshly built Settings.
        Settings reread{.sound = false};
        std::string error;
        EXPECT_TRUE(SettingsFromJson(after.GetString(SettingsStore::kKey), reread, error)) << error;
        EXPECT_EQ(reread, Settings{});
    }
}

TEST(SettingsStore, VibrationOffSendsNoPulse) {
    Services s;
    std::vector<HapticKind> sent;
    s.haptics.SetBackend([&](HapticKind kind) { sent.push_back(kind); });
    SettingsStore store(s.preferences, s.haptics, s.log);
    s.haptics.Pulse(HapticKind::HeavyImpact);
    // Switching vibration off must stop both Pulse and Vibrate. Only the pulses before this call
    // and after vibration is on again reach the backend.
    store.Set({.vibration = false});
    s.haptics.Pulse(HapticKind::Success);
    s.haptics.Vibrate();
    store.Set({.vibration = true});
    s.haptics.Pulse(HapticKind::Failure);
    EXPECT_EQ(sent, (std::vector<HapticKind>{HapticKind::HeavyImpact, HapticKind::Failure}));
    EXPECT_EQ(s.haptics.Recorded(), sent) << "a pulse not sent is not recorded as sent either";
}

TEST(SettingsStore, MuteTurnsSoundAndMusicOffAndBackAsTheyWere) {
    Services s;
    SettingsStore store(s.preferences, s.haptics, s.log);
    store.Set({.sound = true, .music = false, .vibration = false});
    // The first toggle has to remember which of the two were on, since afterwards both are off and
    // the settings alone no longer tell.
    store.ToggleMute();
    EXPECT_EQ(store.current(), (Settings{.sound = false, .music = false, .vibration = false}));
    store.ToggleMute();
    EXPECT_EQ(store.current(), (Settings{.sound = true, .music = false, .vibration = false}))
        << "music stays off";

    // Both off from an earlier run, never muted in this one: unmuting turns both on.
    store.Set({.sound = false, .music = false});
    SettingsStore next(s.preferences, s.haptics, s.log);
    next.ToggleMute();
    EXPECT_EQ(next.current(), (Settings{.sound = true, .music = true}));
}

}  // namespace
}  // namespace rt

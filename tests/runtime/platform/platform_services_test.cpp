/*
 * Covers the bundle of platform services and the small clients in it. PlatformServices is built
 * over a temporary folder with a fixed seed, while haptics, analytics and social clients are
 * tested alone. Those clients keep a record of what they were asked to do, and the tests read it
 * back directly or through the log.
 */
#include "runtime/platform/platform_services.hpp"

#include <gtest/gtest.h>

#include "tests/runtime/platform/temp_folder.hpp"

namespace rt {
namespace {

TEST(PlatformServices, OwnsOneOfEachServiceOverTheGivenFolder) {
    test::TempFolder folder;
    // Written before the services are built, because the preference store reads its file when it
    // is constructed.
    test::WriteText(folder / "preferences.json", R"({"LeaderboardData": "[]"})");
    PlatformServices services({.dataFolder = folder.path(), .seed = 42});
    EXPECT_EQ(services.storage().Folder(), folder.path());
    EXPECT_EQ(services.preferences().GetString("LeaderboardData"), "[]");
    // Both generators must be untouched so far: equal seeds give equal numbers only at the same
    // place in the sequence.
    EXPECT_EQ(services.random().NextU64(), Random(42).NextU64());
    EXPECT_EQ(services.operatingSystem(), CurrentOperatingSystem());
    services.SetOperatingSystem(OperatingSystem::IOS);
    EXPECT_EQ(services.operatingSystem(), OperatingSystem::IOS);
    // Building the services over a readable preferences file and using them as above must not log
    // anything.
    EXPECT_TRUE(services.log().Lines().empty());
}

TEST(OperatingSystem, NamesTheBuildTarget) {
#if defined(__linux__) && !defined(__ANDROID__)
    EXPECT_EQ(CurrentOperatingSystem(), OperatingSystem::Linux);
#endif
    EXPECT_STREQ(OperatingSystemName(OperatingSystem::IOS), "iOS");
    EXPECT_STREQ(OperatingSystemName(OperatingSystem::Android), "Android");
}

TEST(Haptics, RecordsEveryPulseAndFeedsTheBackend) {
    Haptics haptics;
    std::vector<HapticKind> rumbled;
    // Sent before a backend is set, so it is recorded but not passed on later; the two lists below
    // differ by just this pulse.
    haptics.Pulse(HapticKind::SoftImpact);
    haptics.SetBackend([&](HapticKind kind) { rumbled.push_back(kind); });
    haptics.Pulse(HapticKind::HeavyImpact);
    haptics.Vibrate();
    EXPECT_EQ(haptics.Recorded(), (std::vector<HapticKind>{HapticKind::SoftImpact, HapticKind::HeavyImpact,
                                                           HapticKind::Vibrate}));
    EXPECT_EQ(rumbled, (std::vector<HapticKind>{HapticKind::HeavyImpact, HapticKind::Vibrate}));
    EXPECT_STREQ(HapticKindName(HapticKind::Failure), "Failure");
    haptics.ClearRecorded();
    EXPECT_TRUE(haptics.Recorded().empty());
}

TEST(Haptics, ALongRunKeepsTheLatestPulsesInTheSameRecord) {
    Haptics haptics;
    haptics.Pulse(HapticKind::Success);
    const HapticKind* record = haptics.Recorded().data();
    // Twice the capacity forces old pulses out. The size may then lie between half and full, which
    // leaves room to drop the oldest in blocks, while the Success sent first must be gone.
    for (size_t i = 0; i < 2 * Haptics::kMaxRecorded; ++i) haptics.Pulse(HapticKind::SoftImpact);
    haptics.Pulse(HapticKind::Failure);
    EXPECT_EQ(haptics.Recorded().data(), record);  // never grown, never moved
    EXPECT_LE(haptics.Recorded().size(), Haptics::kMaxRecorded);
    EXPECT_GE(haptics.Recorded().size(), Haptics::kMaxRecorded / 2);
    EXPECT_EQ(haptics.Recorded().back(), HapticKind::Failure);
    EXPECT_EQ(haptics.Recorded().front(), HapticKind::SoftImpact);
}

TEST(AnalyticsClient, RecordsAndLogsEachInitialisation) {
    Log log;
    AnalyticsClient analytics(log);
    EXPECT_FALSE(analytics.Initialized());
    // Starts with a value other than the one delivered, so the later check proves that the
    // listener ran.
    TrackingPermission delivered = TrackingPermission::NotDetermined;
    analytics.SetTrackingPermissionListener([&](TrackingPermission outcome) {
        delivered = outcome;
        // Initialising from inside the listener is allowed and counts separately: one direct call
        // and one through the listener make two, each with its own log line.
        analytics.Initialize();
    });
    analytics.Initialize();
    analytics.DeliverTrackingPermission(TrackingPermission::Denied);
    EXPECT_EQ(delivered, TrackingPermission::Denied);
    EXPECT_EQ(analytics.InitializeCount(), 2);
    EXPECT_TRUE(analytics.Initialized());
    EXPECT_EQ(log.CountContaining(LogLevel::Info, "Analytics client initialised"), 2u);
}

TEST(SocialClient, LogsItsOptionsButNoSecret) {
    Log log;
    SocialClient social(log);
    EXPECT_FALSE(social.LastOptions().has_value());
    // Only the app id is filled in, so the other parts expected in the line are the defaults of
    // the options.
    SocialInitOptions options;
    options.appId = "hexmarch-app";
    social.Initialize(options);
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0].text;
    for (const char* part :
         {"appId=\"hexmarch-app\"", "clientToken=<none>", "cookie=true", "logging=true", "status=true",
          "xfbml=false", "frictionlessRequests=true", "authResponse=<none>", "javascriptSDKLocale=\"en_US\"",
          "hasHiddenCallback=false", "hasInitCallback=false"}) {
        EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
    }
    options.clientToken = "s3cr3t-token";
    options.authResponse = "s3cr3t-auth";
    social.Initialize(options);
    EXPECT_EQ(social.InitializeCount(), 2);
    EXPECT_EQ(social.LastOptions()->clientToken, "s3cr3t-token");
    // Just the second call has a token, so the marker appears once. The log says whether a secret
    // is set and leaves out its text, though LastOptions still holds the full value.
    EXPECT_EQ(log.CountContaining("clientToken=<set>"), 1u);
    EXPECT_EQ(log.CountContaining("s3cr3t"), 0u);
}

}  // namespace
}  // namespace rt

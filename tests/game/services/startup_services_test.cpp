/*
 * Checks two components that start a platform service once their object has lived through a frame.
 * Each test puts the component into a fresh world, runs that frame and reads back what the
 * platform's service recorded: how often analytics was initialized, or the options the social
 * client was given.
 */
#include <gtest/gtest.h>

#include "game/services/analytics_initializer.hpp"
#include "game/services/social_client_init.hpp"
#include "runtime/core/world.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/schema/content_library.hpp"
#include "tests/game/support/game_world.hpp"

namespace {

TEST(StartupServices, AnalyticsStartsAtOnceExceptOnIosWhereAnyPermissionOutcomeStartsIt) {
    hm_test::GameWorld desktop;
    desktop->CreateObject("a").AddComponent<AnalyticsInitializer>();
    desktop.Frames(1);
    EXPECT_EQ(desktop->platform().analytics().InitializeCount(), 1);

    hm_test::GameWorld ios;
    ios->platform().SetOperatingSystem(rt::OperatingSystem::IOS);
    ios->CreateObject("a").AddComponent<AnalyticsInitializer>();
    ios.Frames(1);
    EXPECT_EQ(ios->platform().analytics().InitializeCount(), 0);
    // A refusal is delivered because it tells waiting for an answer apart from waiting for
    // consent: the count still goes from 0 to 1.
    ios->platform().analytics().DeliverTrackingPermission(rt::TrackingPermission::Denied);
    EXPECT_EQ(ios->platform().analytics().InitializeCount(), 1);
}

TEST(StartupServices, SocialClientStartsWithTheConfiguredIdentifierAndDefaults) {
    hm_test::GameWorld gw;
    gw->CreateObject("s").AddComponent<SocialClientInit>();
    gw.Frames(1);
    const auto& options = gw->platform().social().LastOptions();
    ASSERT_TRUE(options.has_value());
    const rt::Json* settings = gw->content().DataAsset("Settings");
    ASSERT_NE(settings, nullptr);
    // The expected identifier is read from the same Settings asset, so a change to the data does
    // not break the test.
    EXPECT_EQ(options->appId, (*settings)["socialAppId"].get<std::string>());
    EXPECT_TRUE(options->clientToken.empty());
    EXPECT_TRUE(options->cookie && options->logging && options->status && options->frictionlessRequests);
    EXPECT_FALSE(options->xfbml);
    EXPECT_EQ(options->javascriptSDKLocale, "en_US");
}

}  // namespace

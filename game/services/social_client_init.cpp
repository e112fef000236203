/*
 * Copies one string from the content settings into the social client's options; a missing or
 * mistyped entry costs a warning, and the client is initialised either way.
 */
#include "game/services/social_client_init.hpp"

#include "runtime/core/world.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/schema/content_library.hpp"

void SocialClientInit::Start() {
    rt::SocialInitOptions options;  // the client's defaults, but for the identifier
    const rt::Json* settings = world().content().DataAsset("Settings");
    // The tests run left to right, so the key is looked up only in an object that exists.
    if (settings != nullptr && settings->is_object() && settings->contains("socialAppId") &&
        (*settings)["socialAppId"].is_string()) {
        options.appId = (*settings)["socialAppId"].get<std::string>();
    } else {
        world().log().Warning(
            "data/Settings.json gives no \"socialAppId\"; the social client starts without one");
    }
    world().platform().social().Initialize(options);
}

/*
 * Turns the start-up options into one line of text and keeps the latest options with a count of
 * the calls. Initialize() passes that text to the log, so whatever the description contains
 * becomes readable there.
 */
#include "runtime/platform/social_client.hpp"

namespace rt {
namespace {

const char* Flag(bool value) { return value ? "true" : "false"; }
// Shows only whether a value is set. A new confidential option has to go through here as well,
// since the description is logged whole.
const char* Secret(const std::string& value) { return value.empty() ? "<none>" : "<set>"; }

}  // namespace

std::string DescribeSocialInitOptions(const SocialInitOptions& o) {
    std::string text = "appId=\"" + o.appId + "\"";
    text += std::string(", clientToken=") + Secret(o.clientToken);
    text += std::string(", cookie=") + Flag(o.cookie);
    text += std::string(", logging=") + Flag(o.logging);
    text += std::string(", status=") + Flag(o.status);
    text += std::string(", xfbml=") + Flag(o.xfbml);
    text += std::string(", frictionlessRequests=") + Flag(o.frictionlessRequests);
    text += std::string(", authResponse=") + Secret(o.authResponse);
    text += ", javascriptSDKLocale=\"" + o.javascriptSDKLocale + "\"";
    text += std::string(", hasHiddenCallback=") + Flag(o.hasHiddenCallback);
    text += std::string(", hasInitCallback=") + Flag(o.hasInitCallback);
    return text;
}

void SocialClient::Initialize(const SocialInitOptions& options) {
    ++initializeCount_;
    // A repeated call replaces the earlier options, while the count goes on rising.
    lastOptions_ = options;
    log_.Info("Social client initialised: " + DescribeSocialInitOptions(options));
}

}  // namespace rt

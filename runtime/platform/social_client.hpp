#pragma once
#include <optional>
#include <string>

#include "runtime/platform/log.hpp"

namespace rt {

// Initialisation values of the social network client; the defaults are the
// client's own, so callers set only `appId`.
struct SocialInitOptions {
    std::string appId;
    std::string clientToken;  // none by default; never logged in the clear
    bool cookie = true;
    bool logging = true;
    bool status = true;
    bool xfbml = false;  // markup parsing
    bool frictionlessRequests = true;
    std::string authResponse;  // no stored authorisation response; never logged in the clear
    std::string javascriptSDKLocale = "en_US";
    bool hasHiddenCallback = false;  // a callback when the game is hidden
    bool hasInitCallback = false;    // a completion callback
};

// The local social network client: records and logs its start-up; sends nothing.
class SocialClient {
  public:
    explicit SocialClient(Log& log) : log_(log) {}
    SocialClient(const SocialClient&) = delete;
    SocialClient& operator=(const SocialClient&) = delete;

    // Records the options and logs one info line listing them.
    void Initialize(const SocialInitOptions& options);
    int InitializeCount() const { return initializeCount_; }
    const std::optional<SocialInitOptions>& LastOptions() const { return lastOptions_; }

  private:
    Log& log_;
    int initializeCount_ = 0;
    std::optional<SocialInitOptions> lastOptions_;
};

// "appId=..., clientToken=<none>, cookie=true, ..." with secrets shown only as <set>/<none>.
std::string DescribeSocialInitOptions(const SocialInitOptions& options);

}  // namespace rt

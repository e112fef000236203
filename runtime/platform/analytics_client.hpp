#pragma once
#include <functional>

#include "runtime/platform/log.hpp"

namespace rt {

// Outcomes of the iOS tracking-permission request.
enum class TrackingPermission { NotDetermined, Restricted, Denied, Authorized };

const char* TrackingPermissionName(TrackingPermission outcome);

// The local analytics service client: records and logs its start-up; sends nothing.
class AnalyticsClient {
  public:
    explicit AnalyticsClient(Log& log) : log_(log) {}
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // Logs "Analytics client initialised" (info) on every call.
    void Initialize();
    int InitializeCount() const { return initializeCount_; }
    bool Initialized() const { return initializeCount_ > 0; }

    // The tracking-permission listener (the game's analytics initialiser).
    void SetTrackingPermissionListener(std::function<void(TrackingPermission)> listener) {
        listener_ = std::move(listener);
    }
    // Delivers an outcome to the listener, as the platform would (tests, a front end).
    void DeliverTrackingPermission(TrackingPermission outcome);

  private:
    Log& log_;
    int initializeCount_ = 0;
    std::function<void(TrackingPermission)> listener_;
};

}  // namespace rt

/*
 * Counts and logs start-ups, and passes tracking-permission outcomes to a single listener after
 * logging them by name.
 */
#include "runtime/platform/analytics_client.hpp"

namespace rt {

const char* TrackingPermissionName(TrackingPermission outcome) {
    switch (outcome) {
        case TrackingPermission::NotDetermined: return "NotDetermined";
        case TrackingPermission::Restricted: return "Restricted";
        case TrackingPermission::Denied: return "Denied";
        case TrackingPermission::Authorized: return "Authorized";
    }
    // Reached only by a value cast from outside the enum.
    return "Unknown";
}

void AnalyticsClient::Initialize() {
    ++initializeCount_;
    log_.Info("Analytics client initialised");
}

void AnalyticsClient::DeliverTrackingPermission(TrackingPermission outcome) {
    log_.Info(std::string("Tracking permission outcome: ") + TrackingPermissionName(outcome));
    // Calling an empty std::function throws, so without a listener the outcome is just logged.
    if (listener_) listener_(outcome);
}

}  // namespace rt

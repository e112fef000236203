/*
 * Start initializes the analytics client at once or, on iOS, registers a listener that does so
 * through StartClient when the permission answer arrives; OnDestroy removes that listener.
 */
#include "game/services/analytics_initializer.hpp"

#include "runtime/core/world.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/schema/declaration.hpp"

void AnalyticsInitializer::Start() {
    rt::PlatformServices& platform = world().platform();
    if (platform.operatingSystem() == rt::OperatingSystem::IOS) {
        // Each outcome of the permission request starts the client.
        platform.analytics().SetTrackingPermissionListener(
            [ref = RefAs<AnalyticsInitializer>()](rt::TrackingPermission) {
                // The answer may come after this component is gone, so the lambda holds a ref it
                // can test, not a bare this.
                if (ref) ref->StartClient();
            });
        return;
    }
    StartClient();
}

void AnalyticsInitializer::OnDestroy() {
    // Same condition as in Start, since no listener is set on other systems.
    if (world().platform().operatingSystem() == rt::OperatingSystem::IOS)
        world().platform().analytics().SetTrackingPermissionListener(nullptr);
}

void AnalyticsInitializer::StartClient() { world().platform().analytics().Initialize(); }

// Registers the four answers under their names; each handler ends in StartClient, as the listener
// does.
void AnalyticsInitializer::Declare(rt::Declaration<AnalyticsInitializer>& d) {
    d.Operation("OnTrackingNotDetermined", &AnalyticsInitializer::OnTrackingNotDetermined)
        .Operation("OnTrackingRestricted", &AnalyticsInitializer::OnTrackingRestricted)
        .Operation("OnTrackingDenied", &AnalyticsInitializer::OnTrackingDenied)
        .Operation("OnTrackingAuthorized", &AnalyticsInitializer::OnTrackingAuthorized);
}

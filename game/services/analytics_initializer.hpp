#pragma once
#include "runtime/core/component.hpp"

// Starts the analytics client at launch; on iOS it waits for the answer to
// the tracking-permission request, whatever that answer is.
class AnalyticsInitializer : public rt::Component {
  public:
    void OnTrackingNotDetermined() { StartClient(); }
    void OnTrackingRestricted() { StartClient(); }
    void OnTrackingDenied() { StartClient(); }
    void OnTrackingAuthorized() { StartClient(); }

    static void Declare(rt::Declaration<AnalyticsInitializer>& d);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void StartClient();
};

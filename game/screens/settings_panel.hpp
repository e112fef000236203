#pragma once
// The settings panel: one switch each for sound, music and vibration, and for
// fullscreen where the front end has one. Each switch's state label shows the
// setting; a click turns it over and the change is stored at once.
#include <string>

#include "runtime/core/color.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/platform/settings.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {
class Text;
}

class SettingsPanel : public rt::Component {
  public:
    rt::Ref<rt::Text> soundLabel;
    rt::Ref<rt::Text> musicLabel;
    rt::Ref<rt::Text> vibrationLabel;
    rt::Ref<rt::Text> fullscreenLabel;
    rt::Ref<rt::GameObject> fullscreenRow;  // hidden where there is no fullscreen to switch
    std::string onText = "ON";
    std::string offText = "OFF";
    rt::Color onColor{0.36f, 0.78f, 0.33f, 1.0f};
    rt::Color offColor{0.55f, 0.55f, 0.6f, 1.0f};

    // Buttons.
    void ToggleSound();
    void ToggleMusic();
    void ToggleVibration();
    void ToggleFullscreen();

    // Shows the current settings (also whenever they change elsewhere, as by a mute key).
    void Refresh();

    static void Declare(rt::Declaration<SettingsPanel>& d);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Toggle(bool rt::Settings::*setting);
    void ShowState(rt::Text* label, bool on) const;
};

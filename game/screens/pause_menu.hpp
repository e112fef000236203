#pragma once
// The pause button, the gear button and the two panels they open: the pause
// panel (resume, settings, quit where the front end can quit) and the
// settings panel. Opening either pauses the game; the front end freezes the
// frame loop while the pause holds and the buttons here still answer. A pause
// asked for another way (a key) opens the pause panel.
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/schema/declaration.hpp"

class PauseMenu : public rt::Component {
  public:
    rt::Ref<rt::GameObject> pausePanel;
    rt::Ref<rt::GameObject> settingsPanel;
    rt::Ref<rt::GameObject> quitButton;  // on the pause panel; hidden where quitting is not offered

    // Buttons.
    void OnClickPauseButton();
    void OnClickSettingsButton();  // the gear on the HUD and the pause panel's settings button
    void OnClickBackButton();      // the settings panel's way out: where it was opened from
    void OnClickResumeButton();
    void OnClickQuitButton();

    static void Declare(rt::Declaration<PauseMenu>& d);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnPauseChanged(bool paused);
    void Show(rt::GameObject* panel);
    bool settingsFromPause_ = false;  // the settings panel goes back to the pause panel
};

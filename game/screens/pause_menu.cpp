/*
 * Turns button clicks into pause requests and keeps two panels in step with the platform's pause
 * state. Opening a panel shows it first and sets the pause second, so that OnPauseChanged finds it
 * active and leaves it in place. Resuming only clears the pause; the panels go away when that
 * change arrives in OnPauseChanged, which is registered while the component is enabled.
 */
#include "game/screens/pause_menu.hpp"

#include "runtime/core/game_object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/platform/platform_services.hpp"

void PauseMenu::OnEnable() { world().platform().pause().changed.Register<&PauseMenu::OnPauseChanged>(this); }

void PauseMenu::OnDisable() {
    world().platform().pause().changed.Unregister<&PauseMenu::OnPauseChanged>(this);
}

void PauseMenu::OnClickPauseButton() {
    Show(pausePanel.get());
    world().platform().pause().Set(true);
}

void PauseMenu::OnClickSettingsButton() {
    // Read before Show, which deactivates the pause panel and would make this false in every case.
    settingsFromPause_ = pausePanel && pausePanel->activeSelf();
    Show(settingsPanel.get());
    world().platform().pause().Set(true);
}

void PauseMenu::OnClickBackButton() {
    if (settingsFromPause_) {
        Show(pausePanel.get());
    } else {
        // Opened from the gear, there is no panel to go back to, so the game resumes.
        OnClickResumeButton();
    }
}

void PauseMenu::OnClickResumeButton() { world().platform().pause().Set(false); }

void PauseMenu::OnClickQuitButton() {
    if (world().platform().pause().quitOffered()) world().RequestQuit();
}

void PauseMenu::OnPauseChanged(bool paused) {
    if (!paused) {
        Show(nullptr);
        return;
    }
    // A key or the front end paused: the pause panel, unless a button here already chose one.
    const bool shown =
        (pausePanel && pausePanel->activeSelf()) || (settingsPanel && settingsPanel->activeSelf());
    if (!shown) Show(pausePanel.get());
}

void PauseMenu::Show(rt::GameObject* panel) {
    if (panel != nullptr && panel == pausePanel.get() && quitButton)
        quitButton->SetActive(world().platform().pause().quitOffered());
    // A null panel matches neither assigned reference, so Show(nullptr) hides both.
    if (pausePanel) pausePanel->SetActive(panel == pausePanel.get());
    if (settingsPanel) settingsPanel->SetActive(panel == settingsPanel.get());
}

void PauseMenu::Declare(rt::Declaration<PauseMenu>& d) {
    d.Field("pausePanel", &PauseMenu::pausePanel)
        .Field("settingsPanel", &PauseMenu::settingsPanel)
        .Field("quitButton", &PauseMenu::quitButton)
        .Operation("OnClickPauseButton", &PauseMenu::OnClickPauseButton)
        .Operation("OnClickSettingsButton", &PauseMenu::OnClickSettingsButton)
        .Operation("OnClickBackButton", &PauseMenu::OnClickBackButton)
        .Operation("OnClickResumeButton", &PauseMenu::OnClickResumeButton)
        .Operation("OnClickQuitButton", &PauseMenu::OnClickQuitButton);
}

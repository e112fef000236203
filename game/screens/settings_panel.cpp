/*
 * Shows the platform's settings as on/off labels and flips one of them for each button click. A
 * click changes the settings store and not the labels; the store's `changed` event then runs
 * Refresh, so a change made elsewhere takes the same path to the screen. The panel keeps no copy
 * of the settings.
 */
#include "game/screens/settings_panel.hpp"

#include "runtime/core/game_object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/ui/text.hpp"

void SettingsPanel::OnEnable() {
    world().platform().settings().changed.Register<&SettingsPanel::Refresh>(this);
    // Changes made while the panel was disabled were not heard, so the labels are brought up to
    // date here.
    Refresh();
}

void SettingsPanel::OnDisable() {
    world().platform().settings().changed.Unregister<&SettingsPanel::Refresh>(this);
}

void SettingsPanel::ToggleSound() { Toggle(&rt::Settings::sound); }
void SettingsPanel::ToggleMusic() { Toggle(&rt::Settings::music); }
void SettingsPanel::ToggleVibration() { Toggle(&rt::Settings::vibration); }

void SettingsPanel::ToggleFullscreen() {
    if (world().platform().settings().fullscreenOffered()) Toggle(&rt::Settings::fullscreen);
}

void SettingsPanel::Toggle(bool rt::Settings::*setting) {
    rt::SettingsStore& store = world().platform().settings();
    // A copy of the whole set is changed and handed back, so the other settings keep their values:
    // with sound and music on, ToggleMusic stores sound on and music off.
    rt::Settings next = store.current();
    next.*setting = !(next.*setting);
    store.Set(next);  // raises `changed`, which refreshes the labels
}

void SettingsPanel::Refresh() {
    const rt::SettingsStore& store = world().platform().settings();
    const rt::Settings& s = store.current();
    ShowState(soundLabel.get(), s.sound);
    ShowState(musicLabel.get(), s.music);
    ShowState(vibrationLabel.get(), s.vibration);
    ShowState(fullscreenLabel.get(), s.fullscreen);
    // Compared first so that SetActive is called only on a real change.
    if (fullscreenRow && fullscreenRow->activeSelf() != store.fullscreenOffered())
        fullscreenRow->SetActive(store.fullscreenOffered());
}

void SettingsPanel::ShowState(rt::Text* label, bool on) const {
    // A label the scene leaves unassigned is skipped.
    if (label == nullptr) return;
    label->text = on ? onText : offText;
    label->color = on ? onColor : offColor;
}

void SettingsPanel::Declare(rt::Declaration<SettingsPanel>& d) {
    d.Field("soundLabel", &SettingsPanel::soundLabel)
        .Field("musicLabel", &SettingsPanel::musicLabel)
        .Field("vibrationLabel", &SettingsPanel::vibrationLabel)
        .Field("fullscreenLabel", &SettingsPanel::fullscreenLabel)
        .Field("fullscreenRow", &SettingsPanel::fullscreenRow)
        .Field("onText", &SettingsPanel::onText)
        .Field("offText", &SettingsPanel::offText)
        .Field("onColor", &SettingsPanel::onColor)
        .Field("offColor", &SettingsPanel::offColor)
        .Operation("ToggleSound", &SettingsPanel::ToggleSound)
        .Operation("ToggleMusic", &SettingsPanel::ToggleMusic)
        .Operation("ToggleVibration", &SettingsPanel::ToggleVibration)
        .Operation("ToggleFullscreen", &SettingsPanel::ToggleFullscreen)
        .Operation("Refresh", &SettingsPanel::Refresh);
}

/*
 * Keeps the open SDL controllers in `open_`, in the order they were opened, and translates them
 * for the game. Device events add and remove entries, button presses become keys or the pause
 * flag, and State polls the first entry for steering and tapping. Rumble goes to every entry. If
 * SDL's controller subsystem did not start, the list stays empty and these calls have no effect.
 */
#include "app/desktop/app/game_controllers.hpp"

#include <algorithm>

#include "app/desktop/model/rumble.hpp"

namespace hm_desktop {

GameControllers::GameControllers() {
    // Without the subsystem (no joystick support on this machine) the game plays on without controllers.
    available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!available_) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

// Controllers are closed while their subsystem still runs, and the subsystem is quit only if its
// start succeeded, which keeps SDL's count of starts and quits balanced.
GameControllers::~GameControllers() {
    for (SDL_GameController* c : open_) SDL_GameControllerClose(c);
    if (available_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GameControllers::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL also announces controllers that were present at start, which the constructor has already
    // opened. Without this check one would be listed twice, and Close, which erases a single
    // entry, would leave a stale one behind.
    for (SDL_GameController* c : open_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) open_.push_back(c);
}

void GameControllers::Close(SDL_JoystickID id) {
    auto it = std::find_if(open_.begin(), open_.end(), [id](SDL_GameController* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
    });
    if (it == open_.end()) return;
    SDL_GameControllerClose(*it);
    open_.erase(it);
}

void GameControllers::HandleEvent(const SDL_Event& event, std::vector<rt::Key>& keys) {
    if (!available_) return;
    switch (event.type) {
        // `which` is a device index when a controller is added but an instance id when one is
        // removed, hence the different parameters of Open and Close.
        case SDL_CONTROLLERDEVICEADDED: Open(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: Close(event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_X) keys.push_back(rt::Key::Space);
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) keys.push_back(rt::Key::Escape);
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_START) pause_ = true;
            break;
        default: break;
    }
}

ControllerState GameControllers::State() const {
    ControllerState s;
    if (open_.empty()) return s;
    // When the first controller is unplugged, the next in opening order takes over.
    SDL_GameController* c = open_.front();
    auto axis = [c](SDL_GameControllerAxis a) {
        // The axis range is lopsided: -32768 / 32767 falls just below -1, so the result is
        // clamped.
        return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f, -1.0f, 1.0f);
    };
    // SDL's y grows downwards; the game's up is positive.
    glm::vec2 stick =
        ApplyDeadZone({axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)}, kDeadZone);
    auto pressed = [c](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; };
    const glm::vec2 pad{(pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? 1.0f : 0.0f) -
                            (pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? 1.0f : 0.0f),
                        (pressed(SDL_CONTROLLER_BUTTON_DPAD_UP) ? 1.0f : 0.0f) -
                            (pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN) ? 1.0f : 0.0f)};
    // The pad counts only while the stick rests inside its dead zone. Opposite directions held
    // together cancel out to 0.
    if (stick == glm::vec2(0.0f) && pad != glm::vec2(0.0f)) stick = ApplyDeadZone(pad, 0.0f);
    s.stick = stick;
    s.tapHeld = pressed(SDL_CONTROLLER_BUTTON_A);
    return s;
}

void GameControllers::Rumble(rt::HapticKind kind) {
    // The qualified name is needed because plain `Rumble` means this method here.
    const hm_desktop::Rumble r = RumbleFor(kind);
    if (r.milliseconds == 0) return;  // a zero rumble would also stop one under way
    for (SDL_GameController* c : open_)
        SDL_GameControllerRumble(c, r.lowFrequency, r.highFrequency, r.milliseconds);
}

}  // namespace hm_desktop

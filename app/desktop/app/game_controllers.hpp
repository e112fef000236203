#pragma once
// Game controllers plugged in while the game runs: the first one steers (left
// stick or pad, A to tap), X is Space, Back is Escape, and the game's haptic
// pulses rumble every one that can.
#include <SDL.h>

#include <utility>
#include <vector>

#include "app/desktop/model/controller_pointer.hpp"
#include "runtime/input/input.hpp"
#include "runtime/platform/haptics.hpp"

namespace hm_desktop {

class GameControllers {
  public:
    GameControllers();
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    // Takes device and button events; keys pressed on a controller go to `keys`.
    void HandleEvent(const SDL_Event& event, std::vector<rt::Key>& keys);
    ControllerState State() const;
    bool connected() const { return !open_.empty(); }
    void Rumble(rt::HapticKind kind);
    // Start (pause or resume) was pressed since the last call.
    bool pausePressed() { return std::exchange(pause_, false); }

    static constexpr float kDeadZone = 0.22f;

  private:
    void Open(int deviceIndex);
    void Close(SDL_JoystickID id);
    bool available_ = false;
    bool pause_ = false;
    std::vector<SDL_GameController*> open_;
};

}  // namespace hm_desktop

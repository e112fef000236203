#pragma once
// A built-in player for headless runs. It plays through the real input path
// only (touches on the track, the on-screen joystick in the arena, button
// presses on the menus) and decides from what a player could see: where the
// platforms and obstacles are and the numbers on their labels.
#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

#include "runtime/input/input.hpp"
#include "runtime/input/touch_tracker.hpp"
#include "runtime/platform/random.hpp"

namespace rt {
class World;
}

class AutoPlayer {
public:
    // A careful player weighs everything ahead; a careless one looks less far,
    // misjudges now and then and dawdles in the arena.
    enum class Style { Careful, Careless };

    AutoPlayer(rt::World& world, Style style, uint64_t seed);

    // The input for the frame about to run.
    rt::FrameInput NextFrame();

private:
    enum class Grip { None, Track, Joystick, Button };

    void PlayMenus();
    bool PlayTrack();
    bool PlayArena();
    void Release();
    void Press(Grip grip, glm::vec2 at);
    void Drag(glm::vec2 to);

    rt::World& world_;
    Style style_;
    rt::Random random_;  // the player's own judgement, apart from the game's random source
    rt::TouchTracker tracker_;
    Grip grip_ = Grip::None;
    glm::vec2 finger_{0.0f};
    int buttonFrames_ = 0;
    int cooldown_ = 0;
    float bias_ = 0.0f;     // a careless player's misjudgement of the lane, redrawn now and then
    float misread_ = 1.0f;  // and of the numbers on the labels
};

#pragma once
// A frame for the interface alone: the touches given reach the screen's
// buttons and the clicks they make run, and nothing else happens (no clock
// moves, no component updates, no tween, physics or timed sequence runs).
// A front end runs these while the player has paused the game, so the pause
// menu answers in a frozen frame loop, and for the touches a TouchCapture
// element keeps from the game.
#include "runtime/input/input.hpp"

namespace rt {

class World;

// Routes `input` to the screen's buttons and runs the clicks it makes. The
// world's input is empty again afterwards, so the next game frame does not
// hear it a second time.
void RunInterfaceFrame(World& world, FrameInput input);

}  // namespace rt

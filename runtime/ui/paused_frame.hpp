#pragma once
// One frame of a game the player paused: the frame loop stays frozen (no
// clock moves, no component updates, no tween, physics or timed sequence
// runs), but the interface still answers, so the pause menu's buttons work.
#include "runtime/input/input.hpp"

namespace rt {

class World;

// Routes `input` to the screen's buttons and runs the clicks it makes. The
// world's input is empty again afterwards, so the next game frame does not
// hear it a second time.
void RunPausedFrame(World& world, FrameInput input);

}  // namespace rt

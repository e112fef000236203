#pragma once
// The desktop front end: the game in a window, played with a mouse, a touch
// screen, the keyboard or a game controller.
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <string>

#include "app/headless/headless_app.hpp"

struct DesktopOptions {
    HeadlessOptions run;         // content, data folder, seed, frames, report, record, replay
    std::string screenshotFile;  // non-empty: draw `screenshotFrames` frames, save them here, quit
    int64_t screenshotFrames = 60;
    glm::ivec2 windowSize{0};  // zero: a phone held upright, as tall as the display allows
    std::string fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
};

// Whether the environment names a display (X11 or Wayland).
bool DisplayConfigured();

// Runs the game in a window and returns the exit status; nothing when no
// window can be opened (before anything of the game was started), so the
// caller can run headless instead.
std::optional<int> RunDesktop(const DesktopOptions& options);

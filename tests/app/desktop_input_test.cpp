// The desktop's keys: arrows and WASD steer the arena's joystick through the
// virtual finger, and the keys the game reads reach it on the next frame.
#ifdef HEXMARCH_DESKTOP
#include <gtest/gtest.h>

#include <SDL.h>

#include <glm/geometric.hpp>

#include "app/desktop/app/desktop_input.hpp"

namespace {

SDL_Event KeyEvent(SDL_Scancode code, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = code;
    event.key.repeat = 0;
    return event;
}

// Where the virtual finger is after a frame with `code` held, relative to the
// joystick's centre (nothing when no finger is down).
std::optional<glm::vec2> FingerWith(SDL_Scancode code) {
    hm_desktop::DesktopInput input;
    hm_desktop::ScreenTargets targets;
    targets.screenSize = {1280, 720};
    targets.joystickCenter = glm::vec2(640, 150);
    targets.joystickRadius = 100;
    input.HandleEvent(KeyEvent(code, true), {1280, 720}, {1280, 720});
    std::optional<glm::vec2> at;
    for (int frame = 0; frame < 30; ++frame) {
        const rt::FrameInput next = input.NextFrame({}, targets, 1.0f / 60.0f);
        if (!next.touches.empty()) at = next.touches.back().position - *targets.joystickCenter;
    }
    return at;
}

TEST(DesktopInput, ArrowsAndWasdSteerTheJoystickAlike) {
    struct Case {
        SDL_Scancode arrow, letter;
        glm::vec2 direction;
    };
    const Case cases[] = {
        {SDL_SCANCODE_LEFT, SDL_SCANCODE_A, {-1, 0}},
        {SDL_SCANCODE_RIGHT, SDL_SCANCODE_D, {1, 0}},
        {SDL_SCANCODE_UP, SDL_SCANCODE_W, {0, 1}},
        {SDL_SCANCODE_DOWN, SDL_SCANCODE_S, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.letter));
        const std::optional<glm::vec2> arrow = FingerWith(c.arrow);
        const std::optional<glm::vec2> letter = FingerWith(c.letter);
        ASSERT_TRUE(arrow.has_value());
        ASSERT_TRUE(letter.has_value());
        EXPECT_GT(glm::dot(glm::normalize(*letter), c.direction), 0.99f);
        EXPECT_NEAR(glm::length(*letter - *arrow), 0.0f, 1e-3f);
    }
}

TEST(DesktopInput, KeysReachTheGameOncePerPress) {
    hm_desktop::DesktopInput input;
    input.HandleEvent(KeyEvent(SDL_SCANCODE_SPACE, true), {1280, 720}, {1280, 720});
    SDL_Event repeat = KeyEvent(SDL_SCANCODE_SPACE, true);
    repeat.key.repeat = 1;
    input.HandleEvent(repeat, {1280, 720}, {1280, 720});
    EXPECT_EQ(input.NextFrame({}, {}, 1.0f / 60.0f).keysDown, std::vector<rt::Key>{rt::Key::Space});
    EXPECT_TRUE(input.NextFrame({}, {}, 1.0f / 60.0f).keysDown.empty());
}

}  // namespace
#endif

/*
 * Turns SDL events into calls on the shared `player_` and into one-shot flags for the front end.
 * Mouse and finger positions are first converted to drawable pixels with y growing upwards, then
 * passed on as pointer downs, moves and ups under the mouse's id or SDL's finger id. Keys found in
 * the table go to `player_`; P and M only set flags, while F11 and Escape do both. Each flag stays
 * set until its getter in the header reads and clears it.
 */
#include "app/desktop/app/desktop_input.hpp"

#include <algorithm>
#include <glm/common.hpp>

namespace hm_desktop {

namespace {

// Scales window coordinates to pixels and flips y. With a 360x640 window and 720x1280 pixels the
// scale is 2, so (90, 160) becomes (180, 1280 - 320) = (180, 960). The lower bound of 1 avoids a
// division by zero for a window without size.
glm::vec2 FromWindow(int x, int y, glm::ivec2 windowSize, glm::ivec2 pixels) {
    const glm::vec2 scale = glm::vec2(pixels) / glm::max(glm::vec2(windowSize), glm::vec2(1.0f));
    return {static_cast<float>(x) * scale.x, static_cast<float>(pixels.y) - static_cast<float>(y) * scale.y};
}

// SDL gives finger positions as fractions of the window from its top left, so no window size is
// needed: (0.25, 0.25) on 720x1280 pixels is (180, 960).
glm::vec2 FromTouch(float x, float y, glm::ivec2 pixels) {
    return {x * static_cast<float>(pixels.x), (1.0f - y) * static_cast<float>(pixels.y)};
}

// Scancodes name places on the keyboard, so W, A, S and D keep their positions on any layout. On
// false `key` is left unwritten and must not be read.
bool KeyOf(SDL_Scancode code, rt::Key& key) {
    switch (code) {
        case SDL_SCANCODE_SPACE: key = rt::Key::Space; return true;
        case SDL_SCANCODE_A: key = rt::Key::A; return true;
        case SDL_SCANCODE_Z: key = rt::Key::Z; return true;
        case SDL_SCANCODE_ESCAPE: key = rt::Key::Escape; return true;
        case SDL_SCANCODE_F11: key = rt::Key::F11; return true;
        case SDL_SCANCODE_LEFT: key = rt::Key::Left; return true;
        case SDL_SCANCODE_RIGHT: key = rt::Key::Right; return true;
        case SDL_SCANCODE_UP: key = rt::Key::Up; return true;
        case SDL_SCANCODE_DOWN: key = rt::Key::Down; return true;
        case SDL_SCANCODE_W: key = rt::Key::W; return true;
        case SDL_SCANCODE_S: key = rt::Key::S; return true;
        case SDL_SCANCODE_D: key = rt::Key::D; return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: key = rt::Key::Enter; return true;
        default: return false;
    }
}

}  // namespace

void DesktopInput::HandleEvent(const SDL_Event& event, glm::ivec2 windowSize, glm::ivec2 pixels) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            player_.PointerDown(kMousePointer,
                                FromWindow(event.button.x, event.button.y, windowSize, pixels));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            player_.PointerMove(kMousePointer,
                                FromWindow(event.motion.x, event.motion.y, windowSize, pixels));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only after a press that was passed on; after CancelAll the late
            // release of a held button is dropped here.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                break;
            mouseDown_ = false;
            player_.PointerUp(kMousePointer, FromWindow(event.button.x, event.button.y, windowSize, pixels));
            break;
        case SDL_FINGERDOWN:
            player_.PointerDown(event.tfinger.fingerId, FromTouch(event.tfinger.x, event.tfinger.y, pixels));
            break;
        case SDL_FINGERMOTION:
            player_.PointerMove(event.tfinger.fingerId, FromTouch(event.tfinger.x, event.tfinger.y, pixels));
            break;
        case SDL_FINGERUP:
            player_.PointerUp(event.tfinger.fingerId, FromTouch(event.tfinger.x, event.tfinger.y, pixels));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The front end's own keys; the game reads neither.
            const SDL_Scancode code = event.key.keysym.scancode;
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && code == SDL_SCANCODE_P) pause_ = true;
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && code == SDL_SCANCODE_M) mute_ = true;
            rt::Key key;
            if (!KeyOf(event.key.keysym.scancode, key)) break;
            if (event.type == SDL_KEYUP) {
                player_.KeyUp(key);
                break;
            }
            // `player_` is told of auto-repeats, but the flags below react to the first press
            // only, so holding F11 does not flip the window back and forth.
            const bool repeat = event.key.repeat != 0;
            player_.KeyDown(key, repeat);
            if (!repeat && key == rt::Key::F11) fullscreen_ = true;
            if (!repeat && key == rt::Key::Escape) escape_ = true;
            break;
        }
        default: break;
    }
}

void DesktopInput::CancelAll() {
    player_.CancelAll();
    // Motion is then ignored until the button is pressed anew.
    mouseDown_ = false;
}

}  // namespace hm_desktop

/*
 * Browser events reach static callbacks, which get their WebInput back from the user pointer, turn
 * client coordinates into game pixels and feed player_; NextFrame then draws the frame's input
 * from it. A callback's EM_TRUE keeps the event from the browser, EM_FALSE leaves it there. The
 * browser side holds a raw pointer to this object from Listen until the destructor clears the
 * callbacks.
 */
#include "app/web/web_input.hpp"

#include <emscripten/html5.h>

#include <cstring>
#include <string_view>

namespace hm_web {

namespace {

// KeyboardEvent.code of the keys the game hears.
bool KeyOf(std::string_view code, rt::Key& key) {
    struct Named {
        std::string_view code;
        rt::Key key;
    };
    // These codes name key positions, not letters, so WASD keeps its place under the hand on other
    // keyboard layouts.
    static constexpr Named kKeys[] = {
        {"Space", rt::Key::Space},    {"KeyA", rt::Key::A},           {"KeyZ", rt::Key::Z},
        {"KeyW", rt::Key::W},         {"KeyS", rt::Key::S},           {"KeyD", rt::Key::D},
        {"ArrowLeft", rt::Key::Left}, {"ArrowRight", rt::Key::Right}, {"ArrowUp", rt::Key::Up},
        {"ArrowDown", rt::Key::Down}, {"Enter", rt::Key::Enter},      {"NumpadEnter", rt::Key::Enter},
    };
    for (const Named& k : kKeys) {
        if (k.code == code) {
            key = k.key;
            return true;
        }
    }
    // The key is left unwritten, so a caller may read it only after true.
    return false;
}

}  // namespace

WebInput::~WebInput() {
    if (!listening_) return;
    // Each target and event here must match one in Listen, or a callback would stay behind with a
    // dangling pointer.
    emscripten_set_touchstart_callback(kCanvasSelector, nullptr, false, nullptr);
    emscripten_set_touchmove_callback(kCanvasSelector, nullptr, false, nullptr);
    emscripten_set_touchend_callback(kCanvasSelector, nullptr, false, nullptr);
    emscripten_set_touchcancel_callback(kCanvasSelector, nullptr, false, nullptr);
    emscripten_set_mousedown_callback(kCanvasSelector, nullptr, false, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
}

void WebInput::Listen() {
    listening_ = true;
    emscripten_set_touchstart_callback(kCanvasSelector, this, false, &WebInput::OnTouch);
    emscripten_set_touchmove_callback(kCanvasSelector, this, false, &WebInput::OnTouch);
    emscripten_set_touchend_callback(kCanvasSelector, this, false, &WebInput::OnTouch);
    emscripten_set_touchcancel_callback(kCanvasSelector, this, false, &WebInput::OnTouch);
    // A drag that leaves the canvas still moves and ends the touch.
    emscripten_set_mousedown_callback(kCanvasSelector, this, false, &WebInput::OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &WebInput::OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &WebInput::OnMouse);
    // Heard on the window, so the canvas does not need the keyboard focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &WebInput::OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &WebInput::OnKey);
}

void WebInput::CancelAll() {
    player_.CancelAll();
    // Without this the next mouse move would go on dragging a pointer that was just cancelled.
    mouseDown_ = false;
}

int WebInput::OnTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    if (in.ignoring_) return EM_TRUE;
    // The event can list fingers that did nothing: with two down and one moving, only the moving
    // one is marked as changed and passed on.
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& t = event->touches[i];
        if (!t.isChanged) continue;
        const glm::vec2 at =
            in.canvas_.FromClient(static_cast<double>(t.clientX), static_cast<double>(t.clientY));
        // The browser keeps a finger's identifier the same from its start to its end, which ties
        // the calls below together.
        const int64_t id = t.identifier;
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: in.player_.PointerDown(id, at); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: in.player_.PointerMove(id, at); break;
            case EMSCRIPTEN_EVENT_TOUCHEND: in.player_.PointerUp(id, at); break;
            // Only touchcancel is left, as Listen registers no other type here: the browser ended
            // the touch, not the player.
            default: in.player_.PointerCancel(id); break;
        }
    }
    // Kept from the browser: no scrolling, zooming, selection or mouse events made up from the touch.
    return EM_TRUE;
}

int WebInput::OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    // A move reports no newly pressed button, so the left-button test covers presses and releases
    // only. A right click during a left drag therefore does not end the drag.
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const glm::vec2 at =
        in.canvas_.FromClient(static_cast<double>(event->clientX), static_cast<double>(event->clientY));
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            // Only the press needs this test: once CancelAll has cleared mouseDown_, no press can
            // set it while ignoring, and the cases below turn away moves and releases.
            if (in.ignoring_) return EM_TRUE;
            in.mouseDown_ = true;
            in.player_.PointerDown(kMousePointer, at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            // The window reports moves over the whole page; those outside a drag begun on the
            // canvas stay the browser's.
            if (!in.mouseDown_) return EM_FALSE;
            in.player_.PointerMove(kMousePointer, at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            // A release whose press fell outside the canvas or was cancelled has no touch to end.
            if (!in.mouseDown_) return EM_FALSE;
            in.mouseDown_ = false;
            in.player_.PointerUp(kMousePointer, at);
            return EM_TRUE;
        default: return EM_FALSE;
    }
}

int WebInput::OnKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    rt::Key key;
    // Keys the game does not use (Escape, F11, the browser's shortcuts) stay the browser's.
    if (!KeyOf(event->code, key) || event->ctrlKey || event->metaKey || event->altKey) return EM_FALSE;
    // Releases are dropped here too, so keys held when ignoring begins must be let go through
    // CancelAll, or they would stay down.
    if (in.ignoring_) return EM_TRUE;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN)
        in.player_.KeyDown(key, event->repeat != 0);
    else
        in.player_.KeyUp(key);
    return EM_TRUE;  // Space and the arrows would scroll the page
}

}  // namespace hm_web

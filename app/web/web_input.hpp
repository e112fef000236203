#pragma once
// The page's touches, mouse and keys as the game's input. Fingers and the
// mouse become touches; the arrow keys, WASD and Enter stand in for the
// on-screen stick and a tap, as on the desktop. The events the game takes are
// kept from the browser, so a drag never scrolls or zooms the page.
#include <emscripten/html5.h>

#include "app/desktop/model/player_input.hpp"
#include "app/web/web_canvas.hpp"

namespace hm_web {

class WebInput {
  public:
    // The mouse's own pointer id, apart from fingers and the virtual ones.
    static constexpr int64_t kMousePointer = INT64_MIN;

    explicit WebInput(const WebCanvas& canvas) : canvas_(canvas) {}
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Starts listening on the canvas and the window.
    void Listen();
    // Every finger ends as cancelled, held keys are let go (the page was hidden).
    void CancelAll();
    // While ignoring, events are still kept from the browser but reach no one.
    void SetIgnoring(bool ignoring) { ignoring_ = ignoring; }

    rt::FrameInput NextFrame(const hm_desktop::ScreenTargets& targets, float dt) {
        return player_.NextFrame({}, targets, dt);
    }

  private:
    static int OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static int OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static int OnKey(int type, const EmscriptenKeyboardEvent* event, void* self);

    const WebCanvas& canvas_;
    hm_desktop::PlayerInput player_;
    bool mouseDown_ = false;
    bool ignoring_ = false;
    bool listening_ = false;
};

}  // namespace hm_web

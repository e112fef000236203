#pragma once
// Turns raw pointer events (mouse buttons, touch-screen fingers) into the
// touches of each frame, with the phases a game expects: began once, then
// moved when the position changed since the previous frame or stationary when
// it did not, then ended (or cancelled). A press and release inside one frame
// still shows as began, then ended the next frame; a pointer pressed again
// before its previous end was reported begins the frame after that end.
//
// Finger ids are small numbers, the lowest free one when a touch begins,
// whatever ids the platform uses.
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "runtime/input/input.hpp"

namespace rt {

class TouchTracker {
  public:
    void PointerDown(int64_t pointerId, glm::vec2 position);
    void PointerMove(int64_t pointerId, glm::vec2 position);
    void PointerUp(int64_t pointerId, glm::vec2 position);
    void PointerCancel(int64_t pointerId);
    // Every pointer ends as cancelled (the window lost focus, say).
    void CancelAll();

    // The touches of the frame about to run; call once per frame.
    std::vector<Touch> NextFrame();
    bool idle() const { return pointers_.empty(); }

  private:
    struct Pointer {
        int64_t id = 0;
        int fingerId = -1;  // given when it begins
        glm::vec2 position{0.0f};
        glm::vec2 reported{0.0f};
        bool began = false;  // its began phase has been handed out
        bool up = false;
        bool cancelled = false;
        bool waiting = false;  // pressed again before the previous end went out
    };
    Pointer* Live(int64_t pointerId);
    int FreeFingerId() const;
    std::vector<Pointer> pointers_;  // in the order they went down
};

}  // namespace rt

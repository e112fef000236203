#pragma once
// What the player did this frame: touches (mouse and touch screens both arrive
// as touches) and keys pressed. Fed by a front end, a test or a replay.
#include <cstdint>
#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

namespace rt {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// "began", "moved", "stationary", "ended", "cancelled" (as input logs write them).
const char* TouchPhaseName(TouchPhase phase);
// Also takes "canceled".
bool TouchPhaseFromName(std::string_view name, TouchPhase& out);

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};       // screen pixels, origin bottom-left
    glm::vec2 deltaPosition{0.0f};  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class Key { Space, A, Z, Escape, F11, Left, Right, Up, Down, W, S, D, Enter, Count };

const char* KeyName(Key key);
bool KeyFromName(std::string_view name, Key& out);

struct FrameInput {
    std::vector<Touch> touches;
    std::vector<Key> keysDown;  // pressed during this frame
};

class Input {
  public:
    // The front end hands over the frame's input before the frame runs.
    void SetFrame(FrameInput frame) {
        frame_ = std::move(frame);
        ++serial_;
    }
    void ClearFrame() {
        frame_.touches.clear();
        frame_.keysDown.clear();
        ++serial_;
    }
    // Changes whenever the frame's input is set or cleared, so a consumer can
    // handle each hand-over exactly once.
    uint64_t serial() const { return serial_; }
    const FrameInput& frame() const { return frame_; }

    int touchCount() const { return static_cast<int>(frame_.touches.size()); }
    const Touch& GetTouch(int index) const { return frame_.touches.at(static_cast<size_t>(index)); }
    bool GetKeyDown(Key key) const;

    glm::vec2 screenSize() const { return screenSize_; }
    void SetScreenSize(glm::vec2 size) { screenSize_ = size; }

  private:
    FrameInput frame_;
    uint64_t serial_ = 0;
    glm::vec2 screenSize_{1080.0f, 1920.0f};
};

}  // namespace rt

#pragma once
// The on-screen joystick. A finger that goes down on it drags the stick; the
// readings are the offset from the centre over the radius, each signed by
// direction (right and up positive), the whole vector no longer than 1. At
// rest, released or disabled, both read 0.
#include <glm/vec2.hpp>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

class RectTransform;

class Joystick : public Component {
  public:
    float radius = 0;           // in the joystick's local units; 0: half the smaller side of its rectangle
    float deadZone = 0;         // readings shorter than this are 0
    Ref<RectTransform> handle;  // the knob: a child anchored at the centre, moved to show the reading

    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    // Brought up to the latest touches on first use after they arrive, so a
    // reader in any per-frame call sees the finger where it is now.
    glm::vec2 Direction() const;
    bool held() const { return held_; }

    // A pointer, in world x, y (screen pixels on a screen-space canvas). The UI
    // system calls these for touches; tests and tools may call them directly.
    void PointerDown(glm::vec2 point);
    void Drag(glm::vec2 point);
    void PointerUp();

    static void Declare(Declaration<Joystick>& d) {
        d.Field("radius", &Joystick::radius)
            .Field("deadZone", &Joystick::deadZone)
            .Field("handle", &Joystick::handle);
    }

  protected:
    void OnDisable() override;

  private:
    void Reset();
    void ShowHandle();
    void ShowHandle(float radius);  // a drag has just worked it out
    glm::vec2 input_{0.0f};
    bool held_ = false;
};

}  // namespace rt

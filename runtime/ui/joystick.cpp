/*
 * Turns a finger's position into a stick reading of length at most 1 and moves the knob to match.
 * PointerDown starts a hold, Drag updates the reading while it lasts, and PointerUp or disabling
 * clears both. Readers go through Direction, which routes pending touches first.
 */
#include "runtime/ui/joystick.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "runtime/core/world.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/ui_system.hpp"

namespace rt {

namespace {

Rect AreaOf(const Joystick& j) {
    const RectTransform* rt = j.GetComponent<RectTransform>();
    return rt ? rt->rect() : Rect{};
}

float RadiusOf(const Joystick& j, const Rect& area) {
    return j.radius > 0 ? j.radius : std::min(area.size.x, area.size.y) * 0.5f;
}

}  // namespace

glm::vec2 Joystick::Direction() const {
    if (!isActiveAndEnabled()) return glm::vec2(0.0f);
    // Routing may call PointerDown, Drag or PointerUp on this very joystick, so held_ and input_
    // are read only afterwards.
    if (UISystem* ui = world().FindSystem<UISystem>()) ui->RouteInput();
    return held_ ? input_ : glm::vec2(0.0f);
}

void Joystick::PointerDown(glm::vec2 point) {
    if (!isActiveAndEnabled()) return;
    held_ = true;
    // A press away from the centre gives a reading at once, without waiting for a move.
    Drag(point);
}

void Joystick::Drag(glm::vec2 point) {
    if (!held_ || !isActiveAndEnabled()) return;
    const Transform& t = transform();
    // The point takes the joystick's own depth, since a touch has only x and y.
    const glm::vec3 local = t.InverseTransformPoint(glm::vec3(point, t.position().z));
    const Rect area = AreaOf(*this);
    const float r = RadiusOf(*this, area);
    glm::vec2 v(0.0f);
    if (r > 0) v = (glm::vec2(local.x, local.y) - area.center()) / r;
    const float length = glm::length(v);
    // With radius 50, an offset of (100, 0) becomes (2, 0) and is cut to (1, 0); the dead zone
    // below still tests the uncut length.
    if (length > 1.0f) v /= length;
    // A degenerate transform gives no direction rather than a NaN one.
    if (length < deadZone || !std::isfinite(length)) v = glm::vec2(0.0f);
    input_ = v;
    ShowHandle(r);
}

void Joystick::PointerUp() { Reset(); }

void Joystick::OnDisable() { Reset(); }

void Joystick::Reset() {
    held_ = false;
    input_ = glm::vec2(0.0f);
    ShowHandle();
}

void Joystick::ShowHandle() {
    if (handle) ShowHandle(RadiusOf(*this, AreaOf(*this)));
}

void Joystick::ShowHandle(float radius) {
    if (RectTransform* knob = handle.get()) knob->SetAnchoredPosition(input_ * radius);
}

}  // namespace rt

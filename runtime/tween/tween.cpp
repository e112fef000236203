/*
 * Turns each tween call into a record in the world's TweenSystem and hands back a handle made of
 * that system and the record's id. Nothing is animated here: the calls only fill in the kind,
 * target, end value and duration. Transform calls share one helper, and float calls go through
 * Float. Stopping and querying work by comparing target addresses, so the pointer stored at
 * creation and the one passed to Kill or IsTweening must be the same.
 */
#include "runtime/tween/tween.hpp"

#include <algorithm>

#include "runtime/core/transform.hpp"
#include "runtime/core/world.hpp"
#include "runtime/render/renderer.hpp"
#include "runtime/tween/tween_system.hpp"

namespace rt::tween {

using detail::TweenKind;

namespace {

// Shared by all transform tweens. The start value is not set here, and `axis` matters only to the
// single-axis kinds.
TweenHandle TransformTween(Transform& transform, TweenKind kind, const glm::vec3& to, float duration,
                           uint8_t axis = 0) {
    TweenSystem& system = transform.gameObject().world().System<TweenSystem>();
    TweenId id = system.Create(kind);
    detail::TweenRecord& r = *system.Find(id);
    r.transform = &transform;
    // A ref to the owning object is kept beside the raw transform pointer, which alone could not
    // show that the object is gone.
    r.object = transform.gameObject().ref();
    r.target = &transform;
    r.to = to;
    r.axis = axis;
    // A negative duration becomes 0, and so does NaN, because std::max keeps its first argument
    // when the comparison is false.
    r.duration = std::max(0.0f, duration);
    return TweenHandle(&system, id);
}

// The end value travels in x whatever the axis: MoveZ to 5 stores to = (5, 0, 0) with axis = 2.
TweenHandle AxisTween(Transform& transform, TweenKind kind, uint8_t axis, float to, float duration) {
    return TransformTween(transform, kind, glm::vec3(to, 0, 0), duration, axis);
}

}  // namespace

TweenHandle Move(Transform& t, const glm::vec3& p, float d) {
    return TransformTween(t, TweenKind::Move, p, d);
}
TweenHandle MoveLocal(Transform& t, const glm::vec3& p, float d) {
    return TransformTween(t, TweenKind::MoveLocal, p, d);
}
TweenHandle MoveX(Transform& t, float v, float d) { return AxisTween(t, TweenKind::MoveAxis, 0, v, d); }
TweenHandle MoveY(Transform& t, float v, float d) { return AxisTween(t, TweenKind::MoveAxis, 1, v, d); }
TweenHandle MoveZ(Transform& t, float v, float d) { return AxisTween(t, TweenKind::MoveAxis, 2, v, d); }
TweenHandle MoveLocalX(Transform& t, float v, float d) {
    return AxisTween(t, TweenKind::MoveLocalAxis, 0, v, d);
}
TweenHandle MoveLocalY(Transform& t, float v, float d) {
    return AxisTween(t, TweenKind::MoveLocalAxis, 1, v, d);
}
TweenHandle MoveLocalZ(Transform& t, float v, float d) {
    return AxisTween(t, TweenKind::MoveLocalAxis, 2, v, d);
}

TweenHandle Jump(Transform& t, const glm::vec3& p, float power, int jumps, float d) {
    TweenHandle h = TransformTween(t, TweenKind::Jump, p, d);
    // The helper returns only a handle, so the record is looked up again by id to add the jump
    // settings.
    if (detail::TweenRecord* r = h.system()->Find(h.id())) {
        r->power = power;
        // At least one hop: 0 or -3 jumps becomes 1.
        r->jumps = std::max(1, jumps);
    }
    return h;
}

TweenHandle Scale(Transform& t, float uniform, float d) {
    return TransformTween(t, TweenKind::Scale, glm::vec3(uniform), d);
}
TweenHandle Scale(Transform& t, const glm::vec3& s, float d) {
    return TransformTween(t, TweenKind::Scale, s, d);
}
TweenHandle ScaleX(Transform& t, float v, float d) { return AxisTween(t, TweenKind::ScaleAxis, 0, v, d); }
TweenHandle ScaleY(Transform& t, float v, float d) { return AxisTween(t, TweenKind::ScaleAxis, 1, v, d); }
TweenHandle ScaleZ(Transform& t, float v, float d) { return AxisTween(t, TweenKind::ScaleAxis, 2, v, d); }

TweenHandle RotateLocal(Transform& t, const glm::vec3& euler, float d) {
    TweenHandle h = TransformTween(t, TweenKind::RotateLocal, euler, d);
    // The end orientation is also stored as a quaternion, converted once here, beside the Euler
    // angles in `to`.
    if (detail::TweenRecord* r = h.system()->Find(h.id())) r->rotationTo = QuatFromEuler(euler);
    return h;
}

TweenHandle Value(World& world, float from, float to, float duration, std::function<void(float)> onUpdate) {
    TweenSystem& system = world.System<TweenSystem>();
    TweenId id = system.Create(TweenKind::Value);
    detail::TweenRecord& r = *system.Find(id);
    // Unlike the other tweens, the start is known now, so it is stored at creation.
    r.from.x = from;
    r.to.x = to;
    r.duration = std::max(0.0f, duration);
    r.onValue = std::move(onUpdate);
    return TweenHandle(&system, id);
}

TweenHandle Float(FloatTarget target, float to, float duration) {
    // A default-built target has no world to run in; the result is an empty handle and no tween is
    // created.
    if (target.world == nullptr) return {};
    TweenSystem& system = target.world->System<TweenSystem>();
    TweenId id = system.Create(TweenKind::Float);
    detail::TweenRecord& r = *system.Find(id);
    r.target = target.key;
    // The flag is set only when a link was given. A Custom target without LinkedTo leaves it
    // false, so its tween is not tied to a component.
    if (target.link.address() != nullptr) {
        r.component = target.link;
        r.linkedComponent = true;
    }
    r.get = std::move(target.get);
    r.set = std::move(target.set);
    r.to.x = to;
    r.duration = std::max(0.0f, duration);
    return TweenHandle(&system, id);
}

TweenHandle Fade(FloatTarget target, float to, float duration) {
    return Float(std::move(target), to, duration);
}
TweenHandle Fill(FloatTarget target, float to, float duration) {
    return Float(std::move(target), to, duration);
}

TweenHandle FadeMainColour(Renderer& renderer, float alpha, float duration) {
    Renderer* r = &renderer;
    // The key is cast to Component so that it is the same address Kill(Component&) passes; the
    // lambdas hold a raw pointer, which is why the link below is needed.
    FloatTarget target = FloatTarget::Custom(
        renderer.world(), static_cast<const Component*>(r), [r] { return r->material().color.a; },
        [r](float a) { r->material().color.a = a; });
    // LinkedTo returns a reference to the local target, so std::move is needed to avoid copying
    // its getter and setter.
    return Fade(std::move(target.LinkedTo(renderer)), alpha, duration);
}

SequenceHandle Sequence(World& world) {
    TweenSystem& system = world.System<TweenSystem>();
    return SequenceHandle(&system, system.Create(TweenKind::Sequence));
}

size_t Kill(Transform& transform) { return Kill(transform.gameObject().world(), &transform); }

// Two passes, since a tween on the transform and one on the object are stored under different
// addresses; the result is the sum of both counts.
size_t Kill(GameObject& object) {
    return Kill(object.world(), &object.transform()) + Kill(object.world(), &object);
}

size_t Kill(Component& component) { return Kill(component.world(), static_cast<const void*>(&component)); }

// Uses FindSystem rather than System, as a world without a tween system has nothing to stop and
// the count is 0.
size_t Kill(World& world, const void* target, std::optional<int> id) {
    TweenSystem* system = world.FindSystem<TweenSystem>();
    return system == nullptr ? 0 : system->Kill(target, id);
}

void KillAll(World& world) {
    if (TweenSystem* system = world.FindSystem<TweenSystem>()) system->StopAll();
}

bool IsTweening(Transform& transform) { return IsTweening(transform.gameObject().world(), &transform); }

bool IsTweening(World& world, const void* target) {
    TweenSystem* system = world.FindSystem<TweenSystem>();
    return system != nullptr && system->IsTweening(target);
}

}  // namespace rt::tween

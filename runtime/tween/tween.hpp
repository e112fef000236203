#pragma once
// The tween functions game code calls. Every tween runs on scaled game time in
// the frame loop's tween step, uses tween::kDefaultEase unless given a curve,
// and returns a handle to chain settings on:
//
//   tween::MoveZ(root, root.position().z - 10.0f, 0.25f);
//   tween::Jump(coin, point, 10.0f, 1, 0.5f).OnComplete([this] { Collected(); });
//   tween::Value(world(), 1.0f, 0.0f, 1.0f, [this](float v) { SetFog(v); });
//   tween::FadeMainColour(*gateRendrer, 0.0f, 0.15f);
//   tween::Sequence(world()).AppendCallback(a).AppendInterval(0.4f).AppendCallback(b);
//   tween::Kill(soldier.transform());   // stops its tweens, completing none
//
// Transform tweens target their Transform (Kill(transform) finds them) and stop
// safely, without completing, when its object is destroyed. Start values are
// read when the tween starts, that is after its delay, or when its sequence
// reaches it.
#include <functional>
#include <glm/vec3.hpp>
#include <optional>

#include "runtime/tween/ease.hpp"
#include "runtime/tween/float_target.hpp"
#include "runtime/tween/tween_handle.hpp"

namespace rt {

class Component;
class GameObject;
class Renderer;
class Transform;
class World;

namespace tween {

// Position ------------------------------------------------------------------
TweenHandle Move(Transform& transform, const glm::vec3& worldPosition, float duration);
TweenHandle MoveLocal(Transform& transform, const glm::vec3& localPosition, float duration);
// One axis of the world position; the other two stay free for other code.
TweenHandle MoveX(Transform& transform, float worldX, float duration);
TweenHandle MoveY(Transform& transform, float worldY, float duration);  // world height
TweenHandle MoveZ(Transform& transform, float worldZ, float duration);
// One axis of the local position.
TweenHandle MoveLocalX(Transform& transform, float localX, float duration);
TweenHandle MoveLocalY(Transform& transform, float localY, float duration);
TweenHandle MoveLocalZ(Transform& transform, float localZ, float duration);
// To a world position in `jumps` hops, each rising `power` above the straight
// line between start and end; the whole motion follows the tween's curve.
TweenHandle Jump(Transform& transform, const glm::vec3& worldPosition, float power, int jumps,
                 float duration);

// Scale (local) -------------------------------------------------------------
TweenHandle Scale(Transform& transform, float uniform, float duration);
TweenHandle Scale(Transform& transform, const glm::vec3& scale, float duration);
TweenHandle ScaleX(Transform& transform, float x, float duration);
TweenHandle ScaleY(Transform& transform, float y, float duration);
TweenHandle ScaleZ(Transform& transform, float z, float duration);

// Rotation (local) ----------------------------------------------------------
// To the Euler angles (degrees, the Transform's convention), turning the
// shortest way from the current orientation.
TweenHandle RotateLocal(Transform& transform, const glm::vec3& eulerDegrees, float duration);

// Floats --------------------------------------------------------------------
// From `from` to `to`, handing each updated value to `onUpdate`. No target:
// give one with SetTarget / SetLink where it should be stoppable or die with an object.
TweenHandle Value(World& world, float from, float to, float duration, std::function<void(float)> onUpdate);
// From the target's current value (read at the start) to `to`.
TweenHandle Float(FloatTarget target, float to, float duration);
// Float tweens named for what they do: an opacity or alpha, a fill amount.
TweenHandle Fade(FloatTarget target, float to, float duration);
TweenHandle Fill(FloatTarget target, float to, float duration);
// The alpha of a renderer's main colour (its own material instance); found
// by Kill(renderer), stopped when the renderer is destroyed.
TweenHandle FadeMainColour(Renderer& renderer, float alpha, float duration);

// Sequences -----------------------------------------------------------------
SequenceHandle Sequence(World& world);

// Stopping (never completes: no completion callbacks run) --------------------
// The tweens of a transform.
size_t Kill(Transform& transform);
// The tweens of an object's transform and those targeting the object itself.
size_t Kill(GameObject& object);
// The tweens targeting a component (float tweens built from it, for instance).
size_t Kill(Component& component);
// The tweens whose target is `target`, optionally only those with `id`.
size_t Kill(World& world, const void* target, std::optional<int> id = std::nullopt);
// Every tween and sequence.
void KillAll(World& world);

bool IsTweening(Transform& transform);
bool IsTweening(World& world, const void* target);

}  // namespace tween
}  // namespace rt

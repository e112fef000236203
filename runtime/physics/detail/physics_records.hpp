#pragma once
// What the physics world keeps for each live collider and rigid body: what it
// was built from, and the Bullet objects built for it.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>

#include "runtime/core/inline_vector.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/physics/collision_detection_mode.hpp"
#include "runtime/physics/detail/shape_query.hpp"
#include "runtime/physics/detail/trigger_overlap.hpp"
#include "runtime/physics/rigidbody_constraints.hpp"

namespace rt {
class Rigidbody;
class Transform;
}  // namespace rt

namespace rt::detail {

// Bullet objects tell us what they stand for through their user indices.
inline constexpr int kStandaloneTag = 0;  // user index: collider record
inline constexpr int kBodyTag = 1;        // user index: body record

// How a collider takes part: not yet, as a Bullet object of its own, as a
// part of its body's compound shape, or as the sphere of a swept body.
enum class Presence : uint8_t { None, Standalone, Child, Swept };

// Bullet: a btRigidBody in the world. Swept: a sphere moved by sweeps.
// Free: dynamic without solid colliders, integrated here. Inert: kinematic
// without solid colliders, nothing to do.
enum class BodyMode : uint8_t { Unbuilt, Bullet, Swept, Free, Inert };

struct ColliderRecord {
    Collider* collider = nullptr;          // null once removed
    const Transform* transform = nullptr;  // the collider's
    uint32_t generation = 0;
    uint64_t serial = 0;
    int body = -1;  // owning body record, -1 when static
    Presence presence = Presence::None;
    bool dirty = false;    // to be placed again
    bool changed = false;  // shape or trigger flag set since the last look
    bool marked = false;   // to be looked at: changed, or its transform moved
    bool trigger = false;
    ColliderGeometry geometry;
    glm::vec3 scale{1.0f};
    ShapeDims dims;
    uint64_t version = ~uint64_t{0};     // the transform's chain of changes last seen
    uint64_t relVersion = ~uint64_t{0};  // off its body's object: the same, less the body's
    glm::vec3 localPosition{0.0f};       // child and swept: relative to the body's origin
    glm::quat localRotation{1, 0, 0, 0};
    PlacedShape placed;  // standalone: where it stands; child: as of the last PlaceChildren
    float boundingRadius = 0;
    ShapeDims shapeDims;  // what `shape` was built for
    std::unique_ptr<btConvexShape> shape;
    std::unique_ptr<btCollisionObject> object;  // standalone
    // Standalone: its shape for the closed-form trigger test, worked out
    // when a pair first needs it after a move.
    MarginShape margins;
    bool marginsStale = true;
};

inline constexpr std::size_t kInlineChildren = 8;

struct BodyRecord {
    Rigidbody* rb = nullptr;               // null once removed
    const Transform* transform = nullptr;  // the body's
    uint32_t generation = 0;
    uint64_t serial = 0;
    bool dirty = false;    // to be built again
    bool changed = false;  // settings set since the last look
    bool marked = false;   // to be looked at: changed, or its transform moved
    bool needsBuild = false;
    bool tornDown = false;  // within one structure pass
    BodyMode mode = BodyMode::Unbuilt;
    int depth = 0;
    // Solid colliders, by serial. Inline: a body rarely has more.
    InlineVector<int, kInlineChildren> children;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    uint64_t version = ~uint64_t{0};  // the transform's chain of changes last seen
    // What it was built with.
    bool kinematic = false;
    CollisionDetectionMode detection = CollisionDetectionMode::Discrete;
    float mass = 1.0f;
    bool useGravity = true;
    RigidbodyConstraints constraints;
    // Swept and free bodies keep their own pose.
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 prePosition{0.0f};  // Bullet bodies: before the step, for frozen axes
    btMatrix3x3 preBasis = btMatrix3x3::getIdentity();
    float sphereRadius = 0;
    glm::vec3 linearVelocity{0.0f};  // Bullet bodies: as of the last PlaceChildren
    bool moved = false;              // swept and free bodies: in the last step
    bool listed = false;             // in the write-back order
};

inline glm::vec3 LinearFactor(const RigidbodyConstraints& c) {
    return {c.freezePositionX ? 0.0f : 1.0f, c.freezePositionY ? 0.0f : 1.0f,
            c.freezePositionZ ? 0.0f : 1.0f};
}

inline glm::vec3 AngularFactor(const RigidbodyConstraints& c) {
    return {c.freezeRotationX ? 0.0f : 1.0f, c.freezeRotationY ? 0.0f : 1.0f,
            c.freezeRotationZ ? 0.0f : 1.0f};
}

inline constexpr float kMinMass = 1e-6f;

}  // namespace rt::detail

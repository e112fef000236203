#pragma once
// Base of the shapes that take part in physics. A solid collider pushes and is
// pushed; a trigger (isTrigger) only reports overlaps. A collider moves with the
// nearest enabled Rigidbody on its object or its parents, and is static without
// one; the solid colliders of one Rigidbody form one compound body. The
// object's scale applies to the shape. A disabled collider, or one on an
// inactive object, takes part in nothing.
#include <cstdint>
#include <glm/vec3.hpp>

#include "runtime/core/component.hpp"

namespace rt {

class Rigidbody;
namespace detail {
class PhysicsScene;
}

enum class ColliderShape : uint8_t { Box, Sphere, Capsule, Cylinder };

// A collider's shape in its object's local space, before the object's scale.
struct ColliderGeometry {
    ColliderShape shape = ColliderShape::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};  // box: full extents
    float radius = 0.5f;   // sphere, capsule, cylinder
    float height = 1.0f;   // capsule (end to end, caps included), cylinder
    int direction = 1;     // capsule axis: 0 = x, 1 = y, 2 = z; a cylinder stands on y
    bool operator==(const ColliderGeometry&) const = default;
};

class Collider : public Component {
  public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};  // shape centre in the object's local space

    virtual ColliderGeometry geometry() const = 0;

    // The enabled Rigidbody nearest up the hierarchy (this object first), or none.
    Rigidbody* attachedRigidbody() const;

  protected:
    void OnEnable() final;
    void OnDisable() final;

  private:
    friend class detail::PhysicsScene;
    int physicsSlot_ = -1;
    uint64_t physicsSerial_ = 0;  // order in which colliders first met the physics world
};

}  // namespace rt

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
class PhysicsRegistry;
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
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool isTrigger);
    const glm::vec3& center() const { return center_; }  // shape centre in the object's local space
    void SetCenter(const glm::vec3& center);

    virtual ColliderGeometry geometry() const = 0;

    // The enabled Rigidbody nearest up the hierarchy (this object first), or none.
    Rigidbody* attachedRigidbody() const;

  protected:
    void OnEnable() final;
    void OnDisable() final;
    // For the shapes' setters: `field` takes `value`, and the physics world
    // hears of it when that is a change.
    template <class V>
    void ChangeShape(V& field, const V& value) {
        if (field == value) return;
        field = value;
        ShapeChanged();
    }

  private:
    friend class detail::PhysicsRegistry;
    void ShapeChanged();

    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};
    int physicsSlot_ = -1;
    uint64_t physicsSerial_ = 0;  // order in which colliders first met the physics world
};

}  // namespace rt

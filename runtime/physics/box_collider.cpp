/*
 * Keeps a box's extents and hands them to the physics code: the setter goes through ChangeShape,
 * so an equal value causes no work, and geometry() returns a snapshot whose radius, height and
 * direction stay at their defaults.
 */
#include "runtime/physics/box_collider.hpp"

#include "runtime/schema/declaration.hpp"

namespace rt {

void BoxCollider::SetSize(const glm::vec3& size) { ChangeShape(size_, size); }

ColliderGeometry BoxCollider::geometry() const {
    ColliderGeometry g;
    g.shape = ColliderShape::Box;
    g.center = center();
    g.size = size_;
    return g;
}

void BoxCollider::Declare(Declaration<BoxCollider>& d) {
    d.Field("isTrigger", &BoxCollider::isTrigger, &BoxCollider::SetIsTrigger)
        .Field("center", &BoxCollider::center, &BoxCollider::SetCenter)
        .Field("size", &BoxCollider::size, &BoxCollider::SetSize);
}

}  // namespace rt

/*
 * Hands the physics code a capsule's fields as a fresh ColliderGeometry and declares them for the
 * schema. Values are copied as they stand, so a height below 2 × radius passes through unchanged.
 */
#include "runtime/physics/capsule_collider.hpp"

#include "runtime/schema/declaration.hpp"

namespace rt {

ColliderGeometry CapsuleCollider::geometry() const {
    ColliderGeometry g;
    g.shape = ColliderShape::Capsule;
    g.center = center;
    g.radius = radius;
    g.height = height;
    g.direction = direction;
    return g;
}

void CapsuleCollider::Declare(Declaration<CapsuleCollider>& d) {
    d.Field("isTrigger", &CapsuleCollider::isTrigger)
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

}  // namespace rt

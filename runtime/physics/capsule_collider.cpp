/*
 * Keeps a capsule's radius, height and axis, reports each real change through ChangeShape, and
 * copies them into a ColliderGeometry on request. The size field stays at its default, so
 * comparing two snapshots reacts only to what a capsule uses.
 */
#include "runtime/physics/capsule_collider.hpp"

#include "runtime/schema/declaration.hpp"

namespace rt {

void CapsuleCollider::SetRadius(float radius) { ChangeShape(radius_, radius); }
void CapsuleCollider::SetHeight(float height) { ChangeShape(height_, height); }
void CapsuleCollider::SetDirection(int direction) { ChangeShape(direction_, direction); }

ColliderGeometry CapsuleCollider::geometry() const {
    ColliderGeometry g;
    g.shape = ColliderShape::Capsule;
    g.center = center();
    g.radius = radius_;
    // The caps are included: the default height 2 with radius 0.5 leaves a straight part of 2 - 2
    // × 0.5 = 1.
    g.height = height_;
    g.direction = direction_;
    return g;
}

void CapsuleCollider::Declare(Declaration<CapsuleCollider>& d) {
    d.Field("isTrigger", &CapsuleCollider::isTrigger, &CapsuleCollider::SetIsTrigger)
        .Field("center", &CapsuleCollider::center, &CapsuleCollider::SetCenter)
        .Field("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius)
        .Field("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight)
        .Field("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

}  // namespace rt

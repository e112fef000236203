/*
 * Describes a sphere as a ColliderGeometry built afresh on each call, and routes radius edits,
 * from code or declared fields, through ChangeShape.
 */
#include "runtime/physics/sphere_collider.hpp"

#include "runtime/schema/declaration.hpp"

namespace rt {

void SphereCollider::SetRadius(float radius) { ChangeShape(radius_, radius); }

ColliderGeometry SphereCollider::geometry() const {
    ColliderGeometry g;
    g.shape = ColliderShape::Sphere;
    g.center = center();
    // The stored radius as it is; no scale is applied here.
    g.radius = radius_;
    return g;
}

void SphereCollider::Declare(Declaration<SphereCollider>& d) {
    d.Field("isTrigger", &SphereCollider::isTrigger, &SphereCollider::SetIsTrigger)
        .Field("center", &SphereCollider::center, &SphereCollider::SetCenter)
        .Field("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

}  // namespace rt

/*
 * Describes a sphere collider as plain geometry: shape, centre and radius are copied unscaled, and
 * whatever else ColliderGeometry holds keeps its defaults.
 */
#include "runtime/physics/sphere_collider.hpp"

#include "runtime/schema/declaration.hpp"

namespace rt {

ColliderGeometry SphereCollider::geometry() const {
    ColliderGeometry g;
    g.shape = ColliderShape::Sphere;
    g.center = center;
    g.radius = radius;
    return g;
}

void SphereCollider::Declare(Declaration<SphereCollider>& d) {
    d.Field("isTrigger", &SphereCollider::isTrigger)
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
}

}  // namespace rt

/*
 * Hands the physics code a cylinder's fields as a fresh ColliderGeometry and declares them for the
 * schema. The geometry's direction keeps its default of 1, the y axis.
 */
#include "runtime/physics/cylinder_collider.hpp"

#include "runtime/schema/declaration.hpp"

namespace rt {

ColliderGeometry CylinderCollider::geometry() const {
    ColliderGeometry g;
    g.shape = ColliderShape::Cylinder;
    g.center = center;
    g.radius = radius;
    g.height = height;
    return g;
}

void CylinderCollider::Declare(Declaration<CylinderCollider>& d) {
    d.Field("isTrigger", &CylinderCollider::isTrigger)
        .Field("center", &CylinderCollider::center)
        .Field("radius", &CylinderCollider::radius)
        .Field("height", &CylinderCollider::height);
}

}  // namespace rt

/*
 * Keeps a cylinder's radius and height, reports changes through ChangeShape and returns both as a
 * ColliderGeometry snapshot.
 */
#include "runtime/physics/cylinder_collider.hpp"

#include "runtime/schema/declaration.hpp"

namespace rt {

void CylinderCollider::SetRadius(float radius) { ChangeShape(radius_, radius); }
void CylinderCollider::SetHeight(float height) { ChangeShape(height_, height); }

ColliderGeometry CylinderCollider::geometry() const {
    ColliderGeometry g;
    g.shape = ColliderShape::Cylinder;
    g.center = center();
    // Size and direction are left at their defaults; the default direction 1 agrees with the y
    // axis on which MakeShape stands its cylinder.
    g.radius = radius_;
    g.height = height_;
    return g;
}

void CylinderCollider::Declare(Declaration<CylinderCollider>& d) {
    d.Field("isTrigger", &CylinderCollider::isTrigger, &CylinderCollider::SetIsTrigger)
        .Field("center", &CylinderCollider::center, &CylinderCollider::SetCenter)
        .Field("radius", &CylinderCollider::radius, &CylinderCollider::SetRadius)
        .Field("height", &CylinderCollider::height, &CylinderCollider::SetHeight);
}

}  // namespace rt

/*
 * Describes a box to the physics code as a ColliderGeometry built afresh from the component's
 * fields, and declares those fields for the schema.
 */
#include "runtime/physics/box_collider.hpp"

#include "runtime/schema/declaration.hpp"

namespace rt {

ColliderGeometry BoxCollider::geometry() const {
    ColliderGeometry g;
    g.shape = ColliderShape::Box;
    g.center = center;
    g.size = size;
    return g;
}

void BoxCollider::Declare(Declaration<BoxCollider>& d) {
    d.Field("isTrigger", &BoxCollider::isTrigger)
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
}

}  // namespace rt

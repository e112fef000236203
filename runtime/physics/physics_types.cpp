/*
 * Enters the rigid body and the four collider types in a type registry, each under the string that
 * scene files use, so changing a string here would cut off scenes that already use it.
 */
#include "runtime/physics/physics_types.hpp"

#include "runtime/physics/box_collider.hpp"
#include "runtime/physics/capsule_collider.hpp"
#include "runtime/physics/cylinder_collider.hpp"
#include "runtime/physics/rigidbody.hpp"
#include "runtime/physics/sphere_collider.hpp"
#include "runtime/schema/type_registry.hpp"

namespace rt {

void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<CylinderCollider>("CylinderCollider");
}

}  // namespace rt

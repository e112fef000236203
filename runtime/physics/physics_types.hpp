#pragma once

namespace rt {

class TypeRegistry;

// Rigidbody and the four colliders, by the names scene files use.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace rt

/*
 * Registers the navigation surface, source and agent components with the given type registry, each
 * under a string name spelled like its class.
 */
#include "runtime/navigation/navigation_types.hpp"

#include "runtime/navigation/nav_mesh_agent.hpp"
#include "runtime/navigation/nav_mesh_source.hpp"
#include "runtime/navigation/nav_mesh_surface.hpp"
#include "runtime/schema/type_registry.hpp"

namespace rt {

void RegisterNavigationTypes(TypeRegistry& registry) {
    registry.Register<NavMeshSurface>("NavMeshSurface");
    registry.Register<NavMeshSource>("NavMeshSource");
    registry.Register<NavMeshAgent>("NavMeshAgent");
}

}  // namespace rt

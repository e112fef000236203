#include "runtime/schema/type_registry.hpp"

namespace rt {

// The runtime's own component types, by the names scene files use. Each
// runtime folder that defines components adds its registration call here.
void RegisterRuntimeTypes(TypeRegistry& /*registry*/) {}

}  // namespace rt

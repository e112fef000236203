#pragma once

namespace rt {

class TypeRegistry;

// The UI model's component types, by the names scene files use.
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace rt

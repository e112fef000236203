#pragma once

namespace rt {

class TypeRegistry;

// The render model's component types, by the names scene files use.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace rt

#pragma once
#include "runtime/schema/type_registry.hpp"

// The runner stage's component types, by the names scenes use.
void RegisterRunnerTypes(rt::TypeRegistry& registry);

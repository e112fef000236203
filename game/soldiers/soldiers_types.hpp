/*
 * Offers one call that registers the soldier types with a registry.
 */
#pragma once
#include "runtime/schema/type_registry.hpp"

void RegisterSoldiersTypes(rt::TypeRegistry& registry);

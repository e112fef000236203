/*
 * Declares the one call that registers the flow component types.
 */
#pragma once
#include "runtime/schema/type_registry.hpp"

void RegisterFlowTypes(rt::TypeRegistry& registry);

/*
 * Declares the one call that registers the service component types.
 */
#pragma once
#include "runtime/schema/type_registry.hpp"

void RegisterServicesTypes(rt::TypeRegistry& registry);

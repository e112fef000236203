/*
 * Declares the single call that registers the screen components.
 */
#pragma once
#include "runtime/schema/type_registry.hpp"

void RegisterScreensTypes(rt::TypeRegistry& registry);

/*
 * Declares the one call that registers the battle types.
 */
#pragma once
#include "runtime/schema/type_registry.hpp"

void RegisterBattleTypes(rt::TypeRegistry& registry);

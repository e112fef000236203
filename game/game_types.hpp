#pragma once
#include <memory>

#include "runtime/schema/type_registry.hpp"

// Every component type of the game, by the names scenes and templates use.
void RegisterGameTypes(rt::TypeRegistry& registry);

// The runtime's types and the game's, ready for a World.
std::shared_ptr<const rt::TypeRegistry> MakeGameTypes();

/*
 * Adds the flow components to the passed registry, pairing each type with the name written beside
 * it.
 */
#include "game/flow/flow_types.hpp"

#include "game/flow/database.hpp"
#include "game/flow/level_manager.hpp"
#include "game/flow/load_first_scene.hpp"

void RegisterFlowTypes(rt::TypeRegistry& registry) {
    registry.Register<Database>("Database");
    registry.Register<LevelManager>("LevelManager");
    registry.Register<LoadFirstScene>("LoadFirstScene");
}

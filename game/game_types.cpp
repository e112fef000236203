/*
 * Fills one type registry with the game's component types and event entries, group by group, then
 * hands it out read-only.
 */
#include "game/game_types.hpp"

#include "game/battle/battle_types.hpp"
#include "game/flow/event_manager_entries.hpp"
#include "game/flow/flow_types.hpp"
#include "game/runner/runner_types.hpp"
#include "game/screens/screens_types.hpp"
#include "game/services/services_types.hpp"
#include "game/soldiers/soldiers_types.hpp"

void RegisterGameTypes(rt::TypeRegistry& registry) {
    RegisterFlowTypes(registry);
    RegisterRunnerTypes(registry);
    RegisterScreensTypes(registry);
    RegisterServicesTypes(registry);
    RegisterSoldiersTypes(registry);
    RegisterBattleTypes(registry);
    // The event entries go into the registry's own entries() table, not in beside the component
    // types.
    RegisterEventManagerEntries(registry.entries());
}

std::shared_ptr<const rt::TypeRegistry> MakeGameTypes() {
    // Filled while still mutable; callers get a pointer to const.
    auto registry = std::make_shared<rt::TypeRegistry>();
    RegisterGameTypes(*registry);
    return registry;
}

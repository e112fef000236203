#include "game/game_types.hpp"

#include "game/flow/flow_types.hpp"
#include "game/services/services_types.hpp"

void RegisterGameTypes(rt::TypeRegistry& registry) {
    RegisterFlowTypes(registry);
    RegisterServicesTypes(registry);
}

std::shared_ptr<const rt::TypeRegistry> MakeGameTypes() {
    auto registry = std::make_shared<rt::TypeRegistry>();
    RegisterGameTypes(*registry);
    return registry;
}

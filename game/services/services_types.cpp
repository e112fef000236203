/*
 * Registers four service component classes with the type registry, each under the string name the
 * registry is given for it; a further component needs its own line here.
 */
#include "game/services/services_types.hpp"

#include "game/services/analytics_initializer.hpp"
#include "game/services/marrowick_utils.hpp"
#include "game/services/pooler.hpp"
#include "game/services/social_client_init.hpp"

void RegisterServicesTypes(rt::TypeRegistry& registry) {
    registry.Register<Marrowick::Utils::KeepAcrossScenes>("KeepAcrossScenes");
    registry.Register<AnalyticsInitializer>("AnalyticsInitializer");
    registry.Register<Pooler>("Pooler");
    registry.Register<SocialClientInit>("SocialClientInit");
}

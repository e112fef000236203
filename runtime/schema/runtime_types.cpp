#include "runtime/animation/animation_types.hpp"
#include "runtime/audio/audio_types.hpp"
#include "runtime/navigation/navigation_types.hpp"
#include "runtime/physics/physics_types.hpp"
#include "runtime/render/render_types.hpp"
#include "runtime/schema/type_registry.hpp"
#include "runtime/ui/ui_types.hpp"

namespace rt {

// The runtime's own component types, by the names scene files use. Each
// runtime folder that defines components adds its registration call here.
void RegisterRuntimeTypes(TypeRegistry& registry) {
    RegisterAnimationTypes(registry);
    RegisterAudioTypes(registry);
    RegisterNavigationTypes(registry);
    RegisterPhysicsTypes(registry);
    RegisterRenderTypes(registry);
    RegisterUiTypes(registry);
}

}  // namespace rt

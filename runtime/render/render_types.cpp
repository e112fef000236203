/*
 * Binds the render component classes to their string names in the registry passed in. Scene files
 * refer to components by these strings, so changing one breaks scenes that still use the old name.
 */
#include "runtime/render/render_types.hpp"

#include "runtime/render/camera.hpp"
#include "runtime/render/camera_rig.hpp"
#include "runtime/render/mesh_renderer.hpp"
#include "runtime/render/particle_effect.hpp"
#include "runtime/render/trail_renderer.hpp"
#include "runtime/render/volume.hpp"
#include "runtime/schema/type_registry.hpp"

namespace rt {

void RegisterRenderTypes(TypeRegistry& registry) {
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<TrailRenderer>("TrailRenderer");
    registry.Register<ParticleEffect>("ParticleEffect");
    registry.Register<Camera>("Camera");
    registry.Register<CameraRig>("CameraRig");
    registry.Register<Volume>("Volume");
}

}  // namespace rt

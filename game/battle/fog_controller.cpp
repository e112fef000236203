/*
 * Runs a tween from 1 down to 0 and writes each value into the fog material's intensity property.
 * The private method is reached through the operation registered in Declare.
 */
#include "game/battle/fog_controller.hpp"

#include "runtime/core/world.hpp"
#include "runtime/render/mesh_renderer.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/tween/tween.hpp"

namespace {
constexpr const char* kFogIntensity = "_FogIntensity";
}  // namespace

void FogController::ChangeFogIntensity() {
    rt::MeshRenderer* renderer = GetComponent<rt::MeshRenderer>();
    if (renderer == nullptr) return;
    rt::Ref<rt::MeshRenderer> fog = renderer->RefAs<rt::MeshRenderer>();
    // The renderer's own material instance: other fog objects keep theirs.
    rt::tween::Value(world(), 1.0f, 0.0f, kFadeSeconds,
                     [fog](float value) {
                         // The renderer may be destroyed while the tween runs, so the captured
                         // reference is tested at every step.
                         if (fog) fog->material().SetFloat(kFogIntensity, value);
                     })
        .SetTarget(renderer)
        .SetLink(*renderer);
}

void FogController::Declare(rt::Declaration<FogController>& d) {
    d.Operation("ChangeFogIntensity", &FogController::ChangeFogIntensity);
}

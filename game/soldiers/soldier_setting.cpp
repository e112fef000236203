/*
 * Declares the eight references of SoldierSetting to the runtime's schema, each under its member's
 * own name. Animator, SpringBone, ParticleEffect and Renderer are included in full here, since the
 * class definition itself gets by with forward declarations.
 */
#include "game/soldiers/soldier_setting.hpp"

#include "runtime/animation/animator.hpp"
#include "runtime/animation/spring_bone.hpp"
#include "runtime/render/particle_effect.hpp"
#include "runtime/render/renderer.hpp"
#include "runtime/schema/declaration.hpp"

void SoldierSetting::Declare(rt::Declaration<SoldierSetting>& d) {
    d.Field("HitPoint", &SoldierSetting::HitPoint)
        .Field("bulletPosition", &SoldierSetting::bulletPosition)
        .Field("soldierObject", &SoldierSetting::soldierObject)
        .Field("soldierAnimator", &SoldierSetting::soldierAnimator)
        .Field("UIPosition", &SoldierSetting::UIPosition)
        .Field("soldierRenderer", &SoldierSetting::soldierRenderer)
        .Field("muzzleFlash", &SoldierSetting::muzzleFlash)
        .Field("springBones", &SoldierSetting::springBones);
}

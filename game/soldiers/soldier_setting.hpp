#pragma once
// One model variant of a soldier: the parts the soldier copies when it shows
// this kind. Filled in the template; no behaviour of its own.
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class Animator;
class Renderer;
class ParticleEffect;
class SpringBone;
}  // namespace rt

class SoldierSetting : public rt::Component {
  public:
    rt::Ref<rt::Transform> HitPoint;
    rt::Ref<rt::Transform> bulletPosition;
    rt::Ref<rt::GameObject> soldierObject;
    rt::Ref<rt::Animator> soldierAnimator;
    rt::Ref<rt::Transform> UIPosition;
    rt::Ref<rt::Renderer> soldierRenderer;
    rt::Ref<rt::ParticleEffect> muzzleFlash;
    rt::Ref<rt::SpringBone> springBones;  // may be empty

    static void Declare(rt::Declaration<SoldierSetting>& d);
};

#include "runtime/render/particle_effect.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/core/time.hpp"

namespace rt {

void ParticleEffect::PlaySelf() {
    if (!isActiveAndEnabled()) return;
    playing_ = true;
    elapsed_ = 0;
    ++playCount_;
}

void ParticleEffect::Play(bool withChildren) {
    if (!withChildren) {
        PlaySelf();
        return;
    }
    std::vector<ParticleEffect*> effects;
    gameObject().GetComponentsInChildren(effects);
    for (ParticleEffect* e : effects) e->PlaySelf();
}

void ParticleEffect::Stop(bool withChildren) {
    if (!withChildren) {
        playing_ = false;
        return;
    }
    std::vector<ParticleEffect*> effects;
    gameObject().GetComponentsInChildren(effects, true);
    for (ParticleEffect* e : effects) e->playing_ = false;
}

void ParticleEffect::OnEnable() {
    if (playOnAwake) PlaySelf();
}

// A hidden effect stops, as a deactivated one would on any engine.
void ParticleEffect::OnDisable() { playing_ = false; }

void ParticleEffect::Update() {
    if (!playing_) return;
    elapsed_ += time().deltaTime;
    if (looping) {
        if (duration > 0 && elapsed_ >= duration) elapsed_ = std::fmod(elapsed_, duration);
        return;
    }
    if (elapsed_ >= duration) {
        playing_ = false;
        elapsed_ = std::max(duration, 0.0f);
    }
}

}  // namespace rt

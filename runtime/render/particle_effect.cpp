#include "runtime/render/particle_effect.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/core/detail/component_hooks.hpp"
#include "runtime/core/game_object.hpp"
#include "runtime/core/time.hpp"

namespace rt {

namespace {

// The effects on `object` and below, in the order GetComponentsInChildren
// lists them, visited in place: playing and stopping change no hierarchy.
template <class Visit>
void ForEachEffect(const GameObject& object, bool includeInactive, Visit&& visit) {
    if (!includeInactive && !object.activeInHierarchy()) return;
    for (const auto& c : object.components()) {
        if (c->destroyed()) continue;
        if (auto* effect = ComponentCast<ParticleEffect>(c.get())) visit(*effect);
    }
    for (const GameObject* child : object.children()) ForEachEffect(*child, includeInactive, visit);
}

}  // namespace

void ParticleEffect::PlaySelf() {
    if (!isActiveAndEnabled()) return;
    playing_ = true;
    elapsed_ = 0;
    ++playCount_;
    detail::ComponentHooks::SetUpdateNeeded(*this, true);
}

void ParticleEffect::Play(bool withChildren) {
    if (!withChildren) {
        PlaySelf();
        return;
    }
    ForEachEffect(gameObject(), false, [](ParticleEffect& e) { e.PlaySelf(); });
}

void ParticleEffect::Stop(bool withChildren) {
    if (!withChildren) {
        playing_ = false;
        return;
    }
    ForEachEffect(gameObject(), true, [](ParticleEffect& e) { e.playing_ = false; });
}

void ParticleEffect::OnEnable() {
    if (playOnAwake) PlaySelf();
}

// A hidden effect stops, as a deactivated one would on any engine.
void ParticleEffect::OnDisable() { playing_ = false; }

// A pooled impact effect waits most of its life: one that is not playing
// leaves the frame loop until it plays again.
void ParticleEffect::Update() {
    if (!playing_) {
        detail::ComponentHooks::SetUpdateNeeded(*this, false);
        return;
    }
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

/*
 * Opening a gate starts the visual changes and raises the new steering limit on the event bus in
 * the same call; the fade and the widening then run on by themselves. ActivateGate is declared as
 * an operation, so a PlayerTrigger can call it by name.
 */
#include "game/runner/zone_gate.hpp"

#include "game/flow/event_manager.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/render/renderer.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/tween/tween.hpp"

void ZoneGate::ActivateGate() {
    if (gateRendrer) rt::tween::FadeMainColour(*gateRendrer, 0.0f, kFadeTime);
    if (canvas) canvas->SetActive(false);
    if (anim) anim->SetTrigger("Activate");
    if (ground) rt::tween::ScaleX(ground->transform(), groundXscale, kWidenTime);
    // The x scale is taken as the ground's width: a groundXscale of 10 gives 10 * 0.5 - 1.5 = 3.5
    // to either side. The new limit applies without waiting for the widening to finish.
    EventManager::SetBounds.Raise(groundXscale * 0.5f - kBoundsMargin);
}

void ZoneGate::Declare(rt::Declaration<ZoneGate>& d) {
    d.Field("anim", &ZoneGate::anim)
        .Field("newPlatform", &ZoneGate::newPlatform)
        .Field("canvas", &ZoneGate::canvas)
        .Field("gateRendrer", &ZoneGate::gateRendrer)
        .Field("ground", &ZoneGate::ground)
        .Field("groundXscale", &ZoneGate::groundXscale);
    d.Operation("ActivateGate", &ZoneGate::ActivateGate);
}

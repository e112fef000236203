/*
 * Each entry of a Platform marked isPlayer runs through the onPlayerEnter list in order and calls
 * the named operation on the live components of each target. A missing target or an unknown
 * operation is logged and the list goes on.
 */
#include "game/runner/player_trigger.hpp"

#include "game/runner/platform.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/platform/log.hpp"

void PlayerTrigger::OnTriggerEnter(rt::Collider& other) {
    const Platform* platform = other.gameObject().GetComponent<Platform>();
    if (platform == nullptr || !platform->isPlayer) return;
    if (once && fired) return;
    // Set before the calls, so an operation that leads back into this trigger finds a once-only
    // trigger already spent.
    fired = true;
    for (const PlayerTriggerCall& call : onPlayerEnter) {
        if (!call.target) {
            log().Warning("PlayerTrigger on " + gameObject().Path() + ": the target of \"" + call.operation +
                          "\" is gone");
            continue;
        }
        // CallOperation stands left of the || below so that it runs for each live component; the
        // other way round, the first success would skip the rest.
        bool called = false;
        // Every component of the target that declares the operation.
        for (const auto& component : call.target->components())
            if (!component->destroyed())
                called = component->CallOperation(call.operation, call.argument) || called;
        if (!called)
            log().Warning("PlayerTrigger on " + gameObject().Path() + ": nothing on " + call.target->Path() +
                          " declares \"" + call.operation + "\"");
    }
}

void PlayerTrigger::Declare(rt::Declaration<PlayerTrigger>& d) {
    d.Field("onPlayerEnter", &PlayerTrigger::onPlayerEnter)
        .Field("once", &PlayerTrigger::once)
        .Field("fired", &PlayerTrigger::fired);
}

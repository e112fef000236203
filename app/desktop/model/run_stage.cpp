/*
 * Follows the level by two signals: a scene load writes Runner, the start-ending event writes
 * Battle, and stage() returns the latest.
 */
#include "app/desktop/model/run_stage.hpp"

#include "game/flow/event_manager.hpp"
#include "runtime/core/world.hpp"

namespace hm_desktop {

const char* NameOf(RunStage stage) { return stage == RunStage::Battle ? "battle" : "runner"; }

RunStageWatcher::RunStageWatcher(rt::World& world) {
    world.OnSceneLoaded([stage = stage_](const std::string&) { *stage = RunStage::Runner; });
    EventManager::startEnding.Register<&RunStageWatcher::OnStartEnding>(this);
}

RunStageWatcher::~RunStageWatcher() {
    // The event holds this object's address, so it must be released before the object goes.
    EventManager::startEnding.Unregister<&RunStageWatcher::OnStartEnding>(this);
}

RunStage RunStageWatcher::stage() const { return *stage_; }

}  // namespace hm_desktop

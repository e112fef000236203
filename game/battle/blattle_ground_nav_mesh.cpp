/*
 * Raises UpdateNavMesh with true when an animator state is entered and with false when it is left,
 * which switches EndingManager's per-frame rebuild on and off.
 */
#include "game/battle/blattle_ground_nav_mesh.hpp"

#include "game/flow/event_manager.hpp"
#include "runtime/platform/log.hpp"

void BlattleGroundNavMesh::OnStateEnter(rt::Animator& /*animator*/, const std::string& /*state*/,
                                        int /*layer*/) {
    log().Info("Enter");
    EventManager::UpdateNavMesh.Raise(true);
}

void BlattleGroundNavMesh::OnStateExit(rt::Animator& /*animator*/, const std::string& /*state*/,
                                       int /*layer*/) {
    log().Info("Exit");
    EventManager::UpdateNavMesh.Raise(false);
}

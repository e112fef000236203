/*
 * Folds the enabled groups from an object upward into one state: opacities multiply, so 0.5 under
 * 0.5 gives 0.25, and one false flag is enough to turn that flag off.
 */
#include "runtime/ui/canvas_group.hpp"

#include <algorithm>

#include "runtime/core/game_object.hpp"

namespace rt {

CanvasGroupState GroupStateOf(const GameObject& object) {
    CanvasGroupState state;
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        bool stop = false;
        for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            state.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
            state.interactable = state.interactable && group->interactable;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            stop = stop || group->ignoreParentGroups;
        }
        // Tested after the inner loop, so the object's other groups still count.
        if (stop) break;
    }
    return state;
}

}  // namespace rt

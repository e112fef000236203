/*
 * Brings a tab to the front by moving it to sibling index tabCount; a negative count becomes 0
 * first, as size_t cannot hold it.
 */
#include "game/screens/tab_controller.hpp"

#include <algorithm>

#include "runtime/core/game_object.hpp"

void TabController::SetTabFront(rt::GameObject& tabObject) {
    // Later siblings are drawn on top.
    tabObject.transform().SetSiblingIndex(static_cast<size_t>(std::max<int32_t>(tabCount, 0)));
}

void TabController::SetTabFront() { SetTabFront(gameObject()); }

void TabController::Declare(rt::Declaration<TabController>& d) {
    d.Field("tabCount", &TabController::tabCount).Operation("SetTabFront", &TabController::SetTabFront);
}

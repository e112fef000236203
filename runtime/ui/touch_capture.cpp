/*
 * Splits a frame's touches in two by where each finger went down, remembering captured fingers
 * between calls so a drag that leaves the element stays captured.
 */
#include "runtime/ui/touch_capture.hpp"

#include <algorithm>

#include "runtime/core/game_object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/ui/ui_system.hpp"

namespace rt {
namespace {

// A null hit skips the loop and gives false; a disabled capture does not end the climb, so one
// further up still counts.
bool Captures(const GameObject* hit) {
    for (const GameObject* o = hit; o != nullptr; o = o->parent())
        if (const auto* capture = o->GetComponent<TouchCapture>(); capture != nullptr && capture->enabled())
            return true;
    return false;
}

}  // namespace

FrameInput CapturedTouches::Take(World& world, FrameInput& frame) {
    FrameInput taken;
    UISystem* ui = world.FindSystem<UISystem>();
    std::vector<Touch> kept;
    for (const Touch& touch : frame.touches) {
        auto mine = std::find(fingers_.begin(), fingers_.end(), touch.fingerId);
        if (touch.phase == TouchPhase::Began) {
            if (mine != fingers_.end()) fingers_.erase(mine);  // the id of a finger that went, used again
            mine = fingers_.end();
            if (ui != nullptr && Captures(ui->Raycast(touch.position))) {
                fingers_.push_back(touch.fingerId);
                // Looked up after push_back, which may reallocate and invalidate earlier
                // iterators.
                mine = fingers_.end() - 1;
            }
        }
        if (mine == fingers_.end()) {
            kept.push_back(touch);
            continue;
        }
        taken.touches.push_back(touch);
        // The finger is forgotten only once its last touch is in `taken`, so the caller receives
        // the end too.
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) fingers_.erase(mine);
    }
    frame.touches = std::move(kept);
    return taken;
}

}  // namespace rt

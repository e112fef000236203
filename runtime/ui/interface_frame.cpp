/*
 * Routes one set of touches through the UI system, setting the world's input before and clearing
 * it after.
 */
#include "runtime/ui/interface_frame.hpp"

#include "runtime/core/world.hpp"
#include "runtime/ui/ui_system.hpp"

namespace rt {

void RunInterfaceFrame(World& world, FrameInput input) {
    UISystem* ui = world.FindSystem<UISystem>();
    if (ui == nullptr) return;  // no interface: nothing to answer
    world.input().SetFrame(std::move(input));
    ui->RouteAndClick();
    world.input().ClearFrame();
}

}  // namespace rt

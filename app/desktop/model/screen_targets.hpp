#pragma once
// Where on screen a game controller's virtual finger should go: the
// on-screen joystick when it shows and can be used, and the topmost button
// that a touch at its centre would press.
#include "app/desktop/model/controller_pointer.hpp"

namespace rt {
class World;
}

namespace hm_desktop {

ScreenTargets FindScreenTargets(rt::World& world);

}  // namespace hm_desktop

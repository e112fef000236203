#include "runtime/tween/tween_system.hpp"

namespace rt {

void TweenSystem::StopAll() { running_ = 0; }

}  // namespace rt

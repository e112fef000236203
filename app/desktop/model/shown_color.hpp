#pragma once
// Which colour of a material the renderer shows. The game writes some
// renderers' main colour (the hexagons) and others' "MainColor" property (the
// soldiers), while the shipped materials of both declare "MainColor". The
// runtime's display colour prefers the property, which would hide the main
// colour the game wrote; so the colour the game changed away from its asset
// is shown, and otherwise the display colour.
#include "runtime/render/material.hpp"

namespace hm_desktop {

// `asset` is the shared material the instance was made from (none: unknown).
rt::Color ShownColor(const rt::Material& instance, const rt::Material* asset);

}  // namespace hm_desktop

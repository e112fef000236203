/*
 * Returns the instance's main colour while its property still equals the asset's; if both differ,
 * the display colour stands.
 */
#include "app/desktop/model/shown_color.hpp"

namespace hm_desktop {

rt::Color ShownColor(const rt::Material& instance, const rt::Material* asset) {
    if (asset != nullptr && instance.HasColor(rt::kMainColorProperty) && instance.color != asset->color &&
        instance.GetColor(rt::kMainColorProperty) == asset->GetColor(rt::kMainColorProperty))
        return instance.color;
    return instance.displayColor();
}

}  // namespace hm_desktop

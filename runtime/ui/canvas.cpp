/*
 * Works out a canvas's scale and rectangle from the screen, and keeps the canvas registered with
 * the UI system while it is enabled.
 */
#include "runtime/ui/canvas.hpp"
#include "runtime/input/input.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/core/world.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/ui_system.hpp"

namespace rt {

bool Canvas::isRootCanvas() const {
    const GameObject* parent = gameObject().parent();
    return parent == nullptr || parent->GetComponentInParent<Canvas>() == nullptr;
}

float Canvas::scaleFactor() const {
    if (!isScreenSpace()) return 1.0f;
    const glm::vec2 screen = world().input().screenSize();
    const glm::vec2 ref = referenceResolution;
    // Written as a negation so a NaN size also ends at 1, as does the (0, 0) reference.
    if (!(ref.x > 0 && ref.y > 0 && screen.x > 0 && screen.y > 0)) return 1.0f;
    // Asked at least twice a layout: the last answer stands while the inputs do.
    const ScaleInputs in{screen, ref, matchWidthOrHeight};
    if (scaleKnown_ && std::memcmp(&in, &scaleFrom_, sizeof in) == 0) return scale_;
    // Mixing in log space keeps a half-and-half match symmetric between portrait and landscape.
    const float byWidth = std::log2(screen.x / ref.x);
    const float byHeight = std::log2(screen.y / ref.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // With twice the reference width, half its height and match 0.5, the logs 1 and -1 mix to 0:
    // scale 1, where a plain average would give 1.25.
    scale_ = std::exp2(byWidth + (byHeight - byWidth) * match);
    scaleFrom_ = in;
    scaleKnown_ = true;
    return scale_;
}

Rect Canvas::ScreenRect(glm::vec2 screen, float scale) {
    const glm::vec2 size = glm::max(screen, glm::vec2(0.0f)) / scale;
    return Rect{-size * 0.5f, size};
}

Rect Canvas::rect() const {
    // Other canvases ask their RectTransform, which asks back only for a root screen-space canvas,
    // so the two never call each other in a circle.
    if (isScreenSpace() && isRootCanvas()) return ScreenRect(world().input().screenSize(), scaleFactor());
    const RectTransform* own = GetComponent<RectTransform>();
    return own ? own->rect() : Rect{};
}

void Canvas::OnEnable() { world().System<UISystem>().Add(*this); }
void Canvas::OnDisable() { world().System<UISystem>().Remove(*this); }

}  // namespace rt

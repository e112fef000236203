/*
 * Shows a platform's value and side, and trails its anchor. Platform::ShowLabel pushes new content
 * through SetUI, while Update only refreshes position and facing, on some frames.
 */
#include "game/runner/platform_ui.hpp"

#include <string>

#include "runtime/core/world.hpp"
#include "runtime/render/camera.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/text.hpp"

void PlatformUI::SetUI(int32_t levelValue, const rt::Ref<rt::Transform>& anchor, bool isEnemy) {
    if (levelText) levelText->text = std::to_string(levelValue);
    // An empty anchor replaces the old one too, and the label then stays where it is.
    if (!(anchor == UIPosition)) UIPosition = anchor;
    if (backgroundImage) backgroundImage->sprite = isEnemy ? enemyColor : allyColor;
}

void PlatformUI::Update() {
    // An interval below 1 would divide by zero; it then follows every frame.
    const int64_t every = interval > 0 ? interval : 1;
    // With an interval of 3 it follows on frames 0, 3, 6 and so on.
    if (time().frameCount % every == 0) Follow();
}

void PlatformUI::Follow() {
    rt::Transform& t = transform();
    // Facing is skipped without a main camera; following the anchor still works.
    if (rt::Camera* camera = rt::Camera::main(world())) t.LookAt(camera->transform().position());
    if (UIPosition) t.SetPosition(UIPosition->position());
}

void PlatformUI::Declare(rt::Declaration<PlatformUI>& d) {
    d.Field("interval", &PlatformUI::interval)
        .Field("levelText", &PlatformUI::levelText)
        .Field("backgroundImage", &PlatformUI::backgroundImage)
        .Field("allyColor", &PlatformUI::allyColor)
        .Field("enemyColor", &PlatformUI::enemyColor)
        .Field("UIPosition", &PlatformUI::UIPosition);
}

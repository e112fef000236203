/*
 * SetUI fills in the level, picture and anchor, and Update calls Follow on every interval-th frame
 * to turn the label to the camera and move it to the anchor. Both steps compare their inputs with
 * those of the last run and skip the transform write when nothing differs.
 */
#include "game/runner/platform_ui.hpp"

#include <cstring>
#include <string>

#include "runtime/core/world.hpp"
#include "runtime/render/camera.hpp"
#include "runtime/render/camera_system.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/text.hpp"

void PlatformUI::SetUI(int32_t levelValue, const rt::Ref<rt::Transform>& anchor, bool isEnemy) {
    if (levelText) levelText->text = std::to_string(levelValue);
    if (!(anchor == UIPosition)) UIPosition = anchor;
    if (backgroundImage) backgroundImage->sprite = isEnemy ? enemyColor : allyColor;
}

namespace {

// Bit for bit: a zero's sign or a NaN must not pass for the same input.
template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

rt::Camera* PlatformUI::MainCamera() {
    // The lookup is repeated on each call until the world has a camera system; after that the
    // pointer is kept.
    if (cameras_ == nullptr) cameras_ = world().FindSystem<rt::CameraSystem>();
    return cameras_ != nullptr ? cameras_->mainCamera() : nullptr;
}

glm::vec3 PlatformUI::Seen(const rt::Transform& t, SeenPosition& seen) {
    // Most frames the camera or the anchor has not moved since the last look.
    const uint64_t stamp = t.placementStamp();
    // The stamp alone is not enough: SetUI can swap the anchor, and another transform may carry
    // the same stamp.
    if (seen.transform != &t || seen.stamp != stamp) seen = SeenPosition{&t, stamp, t.position()};
    return seen.position;
}

PlatformUI::Mount PlatformUI::CurrentMount() const {
    const rt::Transform* parent = transform().parent();
    return Mount{parent, parent != nullptr ? parent->version() : 0, world().hierarchyEdits()};
}

void PlatformUI::Update() {
    // An interval below 1 would divide by zero; it then follows every frame.
    const int64_t every = interval > 0 ? interval : 1;
    // With interval 3 the label follows on frames 0, 3, 6 and so on.
    if (time().frameCount % every == 0) Follow();
}

void PlatformUI::Follow() {
    rt::Transform& t = transform();
    const Mount mount = CurrentMount();
    if (rt::Camera* camera = MainCamera()) {
        const glm::vec3 target = Seen(camera->transform(), cameraSeen_);
        // Our own position and rotation are compared too, so a change made to them elsewhere
        // brings a new turn even if the camera stands still.
        if (!(faced_ && facedMount_ == mount && Same(facedTarget_, target) && Same(facedFrom_, t.localPosition()) &&
              Same(facedRotation_, t.localRotation()))) {
            facedFrom_ = t.localPosition();
            t.LookAt(target);
            faced_ = true;
            facedMount_ = mount;
            facedTarget_ = target;
            // Read back after LookAt, since the next check compares against the rotation this turn
            // produced; facedFrom_ is taken before it.
            facedRotation_ = t.localRotation();
        }
    }
    if (UIPosition) {
        const glm::vec3 at = Seen(*UIPosition, anchorSeen_);
        // This move comes after the turn. If it shifts the local position, facedFrom_ no longer
        // matches, so the next Follow turns the label again from its new place.
        if (!(placed_ && placedMount_ == mount && Same(placedAt_, at) && Same(placedLocal_, t.localPosition()))) {
            t.SetPosition(at);
            placed_ = true;
            placedMount_ = mount;
            placedAt_ = at;
            placedLocal_ = t.localPosition();
        }
    }
}

void PlatformUI::Declare(rt::Declaration<PlatformUI>& d) {
    d.Field("interval", &PlatformUI::interval)
        .Field("levelText", &PlatformUI::levelText)
        .Field("backgroundImage", &PlatformUI::backgroundImage)
        .Field("allyColor", &PlatformUI::allyColor)
        .Field("enemyColor", &PlatformUI::enemyColor)
        .Field("UIPosition", &PlatformUI::UIPosition);
}

/*
 * Turns anchors, pivot and size into an element's rectangle and keeps its anchored position and
 * Transform in step. Place finds the parent's rectangle and hands it to PlaceIn, which either
 * adopts a moved Transform or writes the anchored value to it, then remembers the local position
 * so TransformMoved can notice the next move. Sizes are not stored: a query climbs through
 * parentRect until it meets a driving canvas or a parent without a rectangle.
 */
#include "runtime/ui/rect_transform.hpp"

#include <cstring>

#include "runtime/core/world.hpp"
#include "runtime/ui/canvas.hpp"

namespace rt {

bool Codec<AnchoredPosition>::Read(const Json& j, AnchoredPosition& out, ReadContext& c) {
    glm::vec2 value;
    if (!ReadFloats(j, &value.x, 2, c)) return false;
    out.value = value;
    out.state = AnchoredPosition::State::Apply;
    // Placed once the whole file exists: the parent's size and this element's
    // anchors may come later in the file.
    if (c.fixups != nullptr && out.owner != nullptr) {
        // The owner must still exist when the fixups run, as the pointer is held bare.
        RectTransform* owner = out.owner;
        c.fixups->push_back([owner] { owner->Place(); });
    }
    return true;
}

Json Codec<AnchoredPosition>::Write(const AnchoredPosition& v) {
    // Goes through the getter so that a Transform moved since the last placement is what gets
    // written, not the older value.
    return Codec<glm::vec2>::Write(v.owner ? v.owner->anchoredPosition() : v.value);
}

const Canvas* RectTransform::drivingCanvas() const {
    const Canvas* canvas = GetComponent<Canvas>();
    return canvas != nullptr && canvas->isScreenSpace() && canvas->isRootCanvas() ? canvas : nullptr;
}

std::optional<Rect> RectTransform::parentRect() const {
    const GameObject* parent = gameObject().parent();
    if (parent == nullptr) return std::nullopt;
    if (const Canvas* canvas = parent->GetComponent<Canvas>()) return canvas->rect();
    if (const RectTransform* rt = parent->GetComponent<RectTransform>()) return rt->rect();
    return std::nullopt;
}

glm::vec2 RectTransform::AnchorPoint(const Rect& parent) const {
    // In a 200 x 100 parent centred on its origin, anchors (0, 0) to (1, 1) with pivot (0.5, 0)
    // give (0, -50).
    const glm::vec2 boxMin = parent.min + anchorMin * parent.size;
    const glm::vec2 boxMax = parent.min + anchorMax * parent.size;
    return boxMin + (boxMax - boxMin) * pivot;
}

glm::vec2 RectTransform::size() const {
    if (const Canvas* canvas = drivingCanvas()) return canvas->rect().size;
    return SizeIn(parentRect());
}

glm::vec2 RectTransform::SizeIn(const std::optional<Rect>& parent) const {
    // Anchors 0 to 1 in a parent 200 wide with sizeDelta -20 give 180; with equal anchors the
    // parent drops out and sizeDelta is the size.
    return (anchorMax - anchorMin) * (parent ? parent->size : glm::vec2(0.0f)) + sizeDelta;
}

Rect RectTransform::rect() const {
    if (const Canvas* canvas = drivingCanvas()) return canvas->rect();
    const glm::vec2 s = size();
    return Rect{-pivot * s, s};
}

Rect RectTransform::RectIn(const std::optional<Rect>& parent) const {
    const glm::vec2 s = SizeIn(parent);
    return Rect{-pivot * s, s};
}

bool RectTransform::TransformMoved(glm::vec2 localXY) const {
    using State = AnchoredPosition::State;
    // In the Apply state a moved Transform does not count, so a value just set wins over it.
    return anchored_.state == State::Adopt ||
           (anchored_.state == State::Placed && localXY != anchored_.placedLocal);
}

glm::vec2 RectTransform::anchoredPosition() const {
    if (drivingCanvas() != nullptr) return glm::vec2(0.0f);
    const glm::vec3 local = transform().localPosition();
    const glm::vec2 xy(local.x, local.y);
    if (!TransformMoved(xy)) return anchored_.value;
    const std::optional<Rect> parent = parentRect();
    // Only reported here; the next placement stores it.
    return xy - (parent ? AnchorPoint(*parent) : glm::vec2(0.0f));
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    anchored_.value = position;
    anchored_.state = AnchoredPosition::State::Apply;
    Place();
}

void RectTransform::Place() {
    if (drivingCanvas() != nullptr) return;
    PlaceIn(parentRect());
}

bool RectTransform::PlaceIn(const std::optional<Rect>& parent) {
    const glm::vec2 anchor = parent ? AnchorPoint(*parent) : glm::vec2(0.0f);
    Transform& t = transform();
    const glm::vec3 local = t.localPosition();
    const glm::vec2 xy(local.x, local.y);
    glm::vec2 placed = xy;
    if (TransformMoved(xy)) {
        anchored_.value = xy - anchor;
    } else {
        placed = anchor + anchored_.value;
        if (placed != xy) t.SetLocalPosition(glm::vec3(placed, local.z));
    }
    anchored_.state = AnchoredPosition::State::Placed;
    anchored_.placedLocal = placed;
    // memcmp also tells 0 from -0, which == takes as equal but the bitwise check in
    // PlacementInputsAre does not.
    const glm::vec2 again = anchor + anchored_.value;
    // A NaN would be taken for a move next time, so it never settles.
    return again == placed && std::memcmp(&again, &placed, sizeof again) == 0;
}

RectTransform::PlacementInputs RectTransform::placementInputs() const {
    const glm::vec3& local = transform().localPosition();
    PlacementInputs in;
    in.anchorMin = anchorMin;
    in.anchorMax = anchorMax;
    in.pivot = pivot;
    in.sizeDelta = sizeDelta;
    in.anchoredValue = anchored_.value;
    in.placedLocal = anchored_.placedLocal;
    in.localXY = glm::vec2(local.x, local.y);
    in.state = static_cast<uint32_t>(anchored_.state);
    return in;
}

static_assert(sizeof(RectTransform::PlacementInputs) == 15 * sizeof(float),
              "no padding: copied and kept whole");

bool RectTransform::ContainsWorldPoint(glm::vec2 point) const {
    const Transform& t = transform();
    // The point is given the element's own world z, then tested in local space, so the element's
    // rotation and scale are accounted for.
    const glm::vec3 local = t.InverseTransformPoint(glm::vec3(point, t.position().z));
    return rect().Contains(glm::vec2(local.x, local.y));
}

}  // namespace rt

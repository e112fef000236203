#pragma once
// Where a user-interface element sits inside its parent's rectangle.
//
// The element's pivot is placed at `anchoredPosition` from its anchor point
// (the anchor box, from anchorMin to anchorMax across the parent's rectangle,
// read at the element's pivot); its size is the anchor box's plus `sizeDelta`.
// The object's Transform holds the resulting local position (relative to the
// parent's pivot), so world positions, tweens and copies work on UI objects as
// on any other. Both views stay in step: moving the Transform moves the
// anchored position with it, and when the parent's rectangle changes (the
// screen is resized) the element keeps its anchored position.
#include <cstdint>
#include <cstring>
#include <glm/vec2.hpp>
#include <optional>

#include "runtime/core/component.hpp"
#include "runtime/core/transform.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/ui/rect.hpp"

namespace rt {

class Canvas;
class RectTransform;

// The anchored position and which side is current. Files and code set the
// value (Apply); a moved Transform wins over it (Adopt); after a placement the
// Transform's local x, y are remembered to notice the next move (Placed).
struct AnchoredPosition {
    enum class State : uint8_t { Adopt, Apply, Placed };
    glm::vec2 value{0.0f};
    State state = State::Adopt;
    glm::vec2 placedLocal{0.0f};
    RectTransform* owner = nullptr;  // never copied
};

template <>
struct Codec<AnchoredPosition> {
    static bool Read(const Json& j, AnchoredPosition& out, ReadContext& c);
    static Json Write(const AnchoredPosition& v);
    static void Copy(const AnchoredPosition& from, AnchoredPosition& to, const CloneMap&) {
        to.value = from.value;
        to.state = from.state;
        to.placedLocal = from.placedLocal;
    }
};

class RectTransform : public Component {
  public:
    RectTransform() { anchored_.owner = this; }

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};  // 0..1 across the element's own rectangle
    glm::vec2 sizeDelta{100.0f};

    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);
    glm::vec2 size() const;
    // The element's rectangle in its own local space (pivot at the origin).
    Rect rect() const;
    // The parent's rectangle in the parent's local space; none outside a UI tree
    // (such an element keeps its Transform's position as its anchored position).
    std::optional<Rect> parentRect() const;
    // Whether a point on the element's plane, in world x, y, lies on it. On a
    // screen-space canvas world x, y are screen pixels.
    bool ContainsWorldPoint(glm::vec2 point) const;

    // Brings the Transform in line with the anchored position. The UI system
    // runs it every frame, top down; setting the anchored position runs it too.
    void Place();

    // The same, for a caller that walks the tree top down and already knows
    // the parent's rectangle (what parentRect() would answer). Not for an
    // element its own root screen-space canvas drives. True when placing it
    // again in the same rectangle, with nothing else changed, would leave
    // every value as it is (a Transform move is adopted in one placement but
    // may round differently once applied back).
    bool PlaceIn(const std::optional<Rect>& parent);
    // rect() given the parent's rectangle, on the same terms.
    Rect RectIn(const std::optional<Rect>& parent) const;

    // Everything of the element itself a placement reads, so a caller can
    // tell nothing changed since its last placement. Compared bit for bit.
    struct PlacementInputs {
        glm::vec2 anchorMin, anchorMax, pivot, sizeDelta;
        glm::vec2 anchoredValue, placedLocal, localXY;
        uint32_t state;  // AnchoredPosition::State, widened so the record has no padding
    };
    PlacementInputs placementInputs() const;
    // Whether they are still `seen`. `own` is this element's Transform: a
    // caller that checks many elements holds them already.
    bool PlacementInputsAre(const PlacementInputs& seen, const Transform& own) const {
        const glm::vec3& local = own.localPosition();
        const uint64_t diff =
            (BitsOf(anchorMin) ^ BitsOf(seen.anchorMin)) | (BitsOf(anchorMax) ^ BitsOf(seen.anchorMax)) |
            (BitsOf(pivot) ^ BitsOf(seen.pivot)) | (BitsOf(sizeDelta) ^ BitsOf(seen.sizeDelta)) |
            (BitsOf(anchored_.value) ^ BitsOf(seen.anchoredValue)) |
            (BitsOf(anchored_.placedLocal) ^ BitsOf(seen.placedLocal)) |
            (LeadingBitsOf(local) ^ BitsOf(seen.localXY));
        return diff == 0 && static_cast<uint32_t>(anchored_.state) == seen.state;
    }

    static void Declare(Declaration<RectTransform>& d) {
        d.Field("anchorMin", &RectTransform::anchorMin)
            .Field("anchorMax", &RectTransform::anchorMax)
            .Field("pivot", &RectTransform::pivot)
            .Field("sizeDelta", &RectTransform::sizeDelta)
            .Field("anchoredPosition", &RectTransform::anchored_);
    }

  private:
    static uint64_t BitsOf(const glm::vec2& v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }
    // x and y, read as they lie.
    static uint64_t LeadingBitsOf(const glm::vec3& v) {
        static_assert(sizeof(glm::vec3) == 3 * sizeof(float));
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }
    // A root screen-space canvas sizes and places its own object.
    const Canvas* drivingCanvas() const;
    glm::vec2 AnchorPoint(const Rect& parent) const;
    glm::vec2 SizeIn(const std::optional<Rect>& parent) const;
    bool TransformMoved(glm::vec2 localXY) const;

    AnchoredPosition anchored_;
};

}  // namespace rt

#pragma once
// Lays out every canvas and routes touches to buttons and joysticks.
//
// Touches are routed once per hand-over of input: on the first joystick
// reading or UI question after it, at the latest after the frame's per-frame
// calls. Every touch must finish as ended or cancelled (TouchTracker and the
// input log see to it); a finger that is merely not reported keeps what it
// holds, so a read between two frames loses nothing. Clicks are
// delivered after the per-frame calls, so a click never runs in the middle of
// another component's update. A touch that goes down on a button and comes up
// on it clicks it; a touch that goes down on a joystick drives it until it
// ends, wherever it goes.
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

#include "runtime/core/frame_system.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/ui/rect.hpp"
#include "runtime/ui/rect_transform.hpp"

namespace rt {

class Button;
class Canvas;
class Component;
class GameObject;
class Graphic;
class Joystick;
class RectTransform;
class World;

struct UIDrawItem {
    const Canvas* canvas = nullptr;
    const RectTransform* rectTransform = nullptr;
    const Graphic* graphic = nullptr;  // an Image or a Text
    glm::mat4 localToWorld{1.0f};
    Rect rect;           // in the element's local space
    float alpha = 1.0f;  // the canvas groups above it, multiplied
};

class UISystem : public FrameSystem {
  public:
    explicit UISystem(World& world) : world_(world) {}

    void TweenStep(float dt) override;
    void CameraStep(float dt) override;

    // Sizes the root screen-space canvases to the screen and places every
    // element of every canvas.
    void Layout();
    // Routes the touches handed over last; later calls do nothing until new input arrives.
    void RouteInput();
    // RouteInput, then the clicks it found (what each frame does after its per-frame calls).
    void RouteAndClick();

    // The topmost element a touch at this screen point lands on (screen-space
    // canvases only), or nullptr.
    GameObject* Raycast(glm::vec2 screenPoint);
    bool PointerOverUI(glm::vec2 screenPoint) { return Raycast(screenPoint) != nullptr; }
    // Whether the touch with this finger went down on the interface, so game
    // steering can leave the whole drag to it.
    bool TouchStartedOverUI(int fingerId);

    // Every graphic to draw, in drawing order: canvases by sorting order (then
    // the order they became active), and within a canvas parents before
    // children, siblings in order, later ones on top.
    std::vector<UIDrawItem> DrawList();

    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);

  private:
    struct Pointer {
        int fingerId = 0;
        bool overUI = false;
        Ref<Button> button;
        Ref<Joystick> joystick;
    };
    GameObject* HitTest(glm::vec2 screenPoint);  // on the current layout
    // Valid until the next call.
    const std::vector<Canvas*>& SortedRootCanvases(bool screenSpaceOnly);
    bool SortedListsCurrent() const;
    void SortRootCanvases();
    float PlaceCanvas(Canvas& canvas);  // returns the scale factor it placed it at
    // Layout(), or only the screen-space canvases (all a touch can land on).
    void LayOutCanvases(bool screenSpaceOnly);
    // The elements below one root canvas's object, in the order a layout
    // places them: pre-order, parents before children. The list holds while
    // the world sees no hierarchy edit (no object changes parent, gains or
    // loses a component, or goes). A sibling reorder leaves it behind in
    // order only, which a layout does not depend on: an element's place
    // comes from its own fields and its parent's rectangle, never from
    // another element's Transform.
    //
    // A tree whose last layout settled (placing it again would change
    // nothing) is left alone while everything that layout read is as it
    // left it: the root's rectangle, each element's activity and its own
    // placement inputs. An element's parent rectangle comes from those of
    // the elements above it, so it needs no check of its own.
    struct Element {
        GameObject* object;
        RectTransform* rectTransform;  // none: hands its children no rectangle
        uint32_t parent;               // the element whose rectangle it is placed in; kTop: the root's
        uint32_t end;                  // one past its subtree
        bool canvas;  // a nested canvas without a RectTransform: hands down an empty rectangle
        bool hasChildren;
        bool active = false;                    // at the last layout
        RectTransform::PlacementInputs seen{};  // after the last layout
    };
    static constexpr uint32_t kTop = UINT32_MAX;
    // How a tree's root is laid out: driven by a screen-space canvas, placed
    // in its parent like an element, or neither (no RectTransform).
    enum : uint8_t { kScreen = 1, kPlaced, kBare };
    struct LayoutTree {
        const Canvas* canvas = nullptr;
        uint64_t builtAt = 0;
        const Canvas* first = nullptr;  // the canvas lookups find on the root object
        RectTransform* rootRect = nullptr;
        // What the root's RectTransform is placed in (its parentRect()).
        const Canvas* outerCanvas = nullptr;
        const RectTransform* outerRect = nullptr;
        std::vector<Element> elements;
        std::vector<std::optional<Rect>> handed;  // per element, what it hands its children
        // The last layout: whether it settled and what it started from.
        bool settled = false;
        uint8_t rootKind = 0;
        std::optional<Rect> seenTop;
        std::optional<Rect> seenOuter;
        RectTransform::PlacementInputs rootSeen{};
    };
    static void ListBelow(std::vector<Element>& out, GameObject& object, uint32_t parent);
    // Whether ListBelow would list `elements` again from `next` on; `next`
    // ends one past the last element it matched.
    static bool ListedBelow(const std::vector<Element>& elements, uint32_t& next, const GameObject& object,
                            uint32_t parent);
    void BuildTree(LayoutTree& tree, Canvas& canvas);
    static bool ElementsUnchanged(const LayoutTree& tree);
    static bool PlaceTree(LayoutTree& tree, const std::optional<Rect>& top, std::vector<uint8_t>* moved);
    void Release(Pointer& pointer);
    Pointer* FindPointer(int fingerId);

    World& world_;
    struct SortKey {
        int order;
        size_t index;  // in canvases_
    };
    std::vector<Canvas*> canvases_;  // in the order they became active
    // The root canvases in drawing order, kept while no canvas comes or goes,
    // no object changes parent or components, and no canvas changes its
    // order or mode (each canvas's as sorted, in canvases_ order).
    struct SortedAs {
        int order;
        bool screenSpace;
    };
    std::vector<SortedAs> sortedAs_;
    std::optional<uint64_t> sortedAtEdits_;
    std::vector<SortKey> sortKeys_;
    std::vector<Canvas*> sortedAll_;
    std::vector<Canvas*> sortedScreenSpace_;
    std::vector<LayoutTree> trees_;        // per root canvas, in sortedAll_ order
    std::vector<LayoutTree> sortedTrees_;  // where trees_ is rebuilt in a new order
    std::vector<Element> listed_;          // a tree's elements as listed anew, before they replace its own
    std::vector<uint8_t> moved_;           // per element of the tree being placed: placed again
    std::vector<GameObject*> targets_;
    std::vector<Pointer> pointers_;
    std::vector<Ref<Button>> clicks_;
    std::optional<uint64_t> routedSerial_;
    glm::vec2 laidOutScreen_{-1.0f};  // the screen size at the last layout
};

// False too when the world has no interface at all.
bool PointerOverUI(World& world, glm::vec2 screenPoint);

}  // namespace rt

#include "runtime/ui/ui_system.hpp"
#include "runtime/input/input.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "runtime/core/detail/world_access.hpp"
#include "runtime/core/world.hpp"
#include "runtime/ui/button.hpp"
#include "runtime/ui/canvas.hpp"
#include "runtime/ui/canvas_group.hpp"
#include "runtime/ui/graphic.hpp"
#include "runtime/ui/joystick.hpp"
#include "runtime/ui/rect_transform.hpp"

namespace rt {

namespace {

// Pre-order over the active part of a canvas's tree with the opacity and
// touch blocking the canvas groups hand down.
template <class Visit>
void Walk(GameObject& object, float alpha, bool blocks, Visit& visit) {
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.components()) {
        const auto* group = ComponentCast<const CanvasGroup>(c.get());
        if (group == nullptr || group->destroyed() || !group->enabled()) continue;
        const float a = std::clamp(group->alpha, 0.0f, 1.0f);
        alpha = group->ignoreParentGroups ? a : alpha * a;
        blocks = group->ignoreParentGroups ? group->blocksRaycasts : blocks && group->blocksRaycasts;
    }
    visit(object, alpha, blocks);
    for (size_t i = 0; i < object.children().size(); ++i) Walk(*object.children()[i], alpha, blocks, visit);
}

bool IsRaycastTarget(const GameObject& object) {
    for (const auto& c : object.components()) {
        if (c->destroyed() || !c->enabled()) continue;
        if (const auto* g = ComponentCast<const Graphic>(c.get())) {
            if (g->raycastTarget) return true;
        } else if (ComponentCast<const Button>(c.get()) || ComponentCast<const Joystick>(c.get())) {
            return true;
        }
    }
    return false;
}

// The button or joystick a touch on `hit` goes to: the nearest one on it or above it.
Component* HandlerFor(GameObject& hit) {
    for (GameObject* o = &hit; o != nullptr; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (c->destroyed() || !c->enabled()) continue;
            if (ComponentCast<Button>(c.get()) || ComponentCast<Joystick>(c.get())) return c.get();
        }
        if (o->GetComponent<Canvas>() != nullptr && o->GetComponent<Canvas>()->isRootCanvas()) break;
    }
    return nullptr;
}

}  // namespace

void UISystem::Add(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) != canvases_.end()) return;
    canvases_.push_back(&canvas);
    sortedAtEdits_.reset();
}

void UISystem::Remove(Canvas& canvas) {
    if (std::erase(canvases_, &canvas) > 0) sortedAtEdits_.reset();
}

bool UISystem::SortedListsCurrent() const {
    if (sortedAtEdits_ != detail::WorldAccess::HierarchyEdits(world_)) return false;
    for (size_t i = 0; i < canvases_.size(); ++i) {
        const SortedAs& as = sortedAs_[i];
        if (canvases_[i]->sortingOrder != as.order || canvases_[i]->isScreenSpace() != as.screenSpace)
            return false;
    }
    return true;
}

void UISystem::SortRootCanvases() {
    // Ties go by the order the canvases became active, the second key: a plain
    // sort is then stable.
    sortedAs_.clear();
    sortKeys_.clear();
    for (size_t i = 0; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        sortedAs_.push_back({c->sortingOrder, c->isScreenSpace()});
        if (c->isRootCanvas()) sortKeys_.push_back({c->sortingOrder, i});
    }
    std::sort(sortKeys_.begin(), sortKeys_.end(), [](const SortKey& a, const SortKey& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    });
    sortedAll_.clear();
    sortedScreenSpace_.clear();
    for (const SortKey& key : sortKeys_) {
        Canvas* c = canvases_[key.index];
        sortedAll_.push_back(c);
        if (c->isScreenSpace()) sortedScreenSpace_.push_back(c);
    }
    sortedAtEdits_ = detail::WorldAccess::HierarchyEdits(world_);
    // A canvas coming or going shifts the others along the list: each tree
    // moves with its canvas, so the ones that stayed need not be laid out
    // again from scratch. Most sorts (any hierarchy edit asks for one) find
    // every canvas in its place.
    bool inPlace = trees_.size() == sortedAll_.size();
    for (size_t i = 0; inPlace && i < sortedAll_.size(); ++i) inPlace = trees_[i].canvas == sortedAll_[i];
    if (inPlace) return;
    std::vector<LayoutTree>& moved = sortedTrees_;
    moved.clear();
    moved.resize(sortedAll_.size());
    for (size_t i = 0; i < sortedAll_.size(); ++i) {
        for (LayoutTree& tree : trees_) {
            if (tree.canvas != sortedAll_[i]) continue;
            moved[i] = std::move(tree);
            tree.canvas = nullptr;
            break;
        }
    }
    trees_.swap(moved);
}

const std::vector<Canvas*>& UISystem::SortedRootCanvases(bool screenSpaceOnly) {
    if (!SortedListsCurrent()) SortRootCanvases();
    return screenSpaceOnly ? sortedScreenSpace_ : sortedAll_;
}

float UISystem::PlaceCanvas(Canvas& canvas) {
    // A screen-space canvas's world units are screen pixels, its centre mid-screen.
    Transform& t = canvas.transform();
    const glm::vec2 screen = world_.input().screenSize();
    const glm::vec3 centre(screen * 0.5f, 0.0f);
    const float scale = canvas.scaleFactor();
    if (t.parent() == nullptr) {
        if (t.localPosition() != centre) t.SetLocalPosition(centre);
        if (t.localRotation() != glm::quat(1, 0, 0, 0)) t.SetLocalRotation(glm::quat(1, 0, 0, 0));
        if (t.localScale() != glm::vec3(scale)) t.SetLocalScale(glm::vec3(scale));
        return scale;
    }
    t.SetPosition(centre);
    t.SetRotation(glm::quat(1, 0, 0, 0));
    const glm::vec3 parentScale = t.parent()->lossyScale();
    glm::vec3 local(scale);
    for (int i = 0; i < 3; ++i)
        if (parentScale[i] != 0) local[i] = scale / parentScale[i];
    if (t.localScale() != local) t.SetLocalScale(local);
    return scale;
}

namespace {

bool BareCanvas(const GameObject& object, const RectTransform* rectTransform) {
    return rectTransform == nullptr && object.GetComponent<Canvas>() != nullptr;
}

}  // namespace

void UISystem::ListBelow(std::vector<Element>& out, GameObject& object, uint32_t parent) {
    for (GameObject* child : object.children()) {
        const auto index = static_cast<uint32_t>(out.size());
        RectTransform* rectTransform = child->GetComponent<RectTransform>();
        Element e{
            child, rectTransform, parent, 0, BareCanvas(*child, rectTransform), !child->children().empty()};
        out.push_back(e);
        ListBelow(out, *child, index);
        out[index].end = static_cast<uint32_t>(out.size());
    }
}

bool UISystem::ListedBelow(const std::vector<Element>& elements, uint32_t& next, const GameObject& object,
                           uint32_t parent) {
    for (GameObject* child : object.children()) {
        if (next >= elements.size()) return false;
        const uint32_t index = next++;
        const Element& e = elements[index];
        if (e.object != child || e.parent != parent || e.hasChildren == child->children().empty())
            return false;
        const RectTransform* rectTransform = child->GetComponent<RectTransform>();
        if (e.rectTransform != rectTransform || e.canvas != BareCanvas(*child, rectTransform)) return false;
        if (!ListedBelow(elements, next, *child, index) || e.end != next) return false;
    }
    return true;
}

void UISystem::BuildTree(LayoutTree& tree, Canvas& canvas) {
    GameObject& root = canvas.gameObject();
    const Canvas* first = root.GetComponent<Canvas>();
    RectTransform* rootRect = root.GetComponent<RectTransform>();
    const GameObject* parent = root.parent();
    const Canvas* outerCanvas = parent != nullptr ? parent->GetComponent<Canvas>() : nullptr;
    const RectTransform* outerRect = parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
    // Most edits are elsewhere in the world: a tree that comes out the same
    // keeps what its last layout saw, so a settled one stays settled. Checked
    // against the hierarchy in place; listed anew only when it differs.
    tree.builtAt = detail::WorldAccess::HierarchyEdits(world_);
    uint32_t next = 0;
    if (tree.canvas == &canvas && tree.first == first && tree.rootRect == rootRect &&
        tree.outerCanvas == outerCanvas && tree.outerRect == outerRect &&
        ListedBelow(tree.elements, next, root, kTop) && next == tree.elements.size())
        return;
    std::vector<Element>& listed = listed_;
    listed.clear();
    ListBelow(listed, root, kTop);
    tree.canvas = &canvas;
    tree.first = first;
    tree.rootRect = rootRect;
    tree.outerCanvas = outerCanvas;
    tree.outerRect = outerRect;
    tree.elements.swap(listed);
    tree.handed.resize(tree.elements.size());
    tree.settled = false;
}

namespace {

bool SameRect(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || std::memcmp(&*a, &*b, sizeof(Rect)) == 0;
}

}  // namespace

bool UISystem::ElementsUnchanged(const LayoutTree& tree) {
    const Element* const first = tree.elements.data();
    const Element* const last = first + tree.elements.size();
    for (const Element* e = first; e != last;) {
        const bool active = e->object->activeInHierarchy();
        if (active != e->active) return false;
        if (!active) {
            e = first + e->end;
            continue;
        }
        if (e->rectTransform != nullptr &&
            !e->rectTransform->PlacementInputsAre(e->seen, e->object->transform()))
            return false;
        ++e;
    }
    return true;
}

bool UISystem::PlaceTree(LayoutTree& tree, const std::optional<Rect>& top, std::vector<uint8_t>* moved) {
    std::vector<Element>& elements = tree.elements;
    // Given `moved`, the tree settled last time in the same top rectangle:
    // an element as it was then, in a parent that was not placed again, would
    // be placed where it is. `moved` marks those placed again, whose children
    // may then find another rectangle.
    if (moved != nullptr) moved->assign(elements.size(), 0);
    bool settled = true;
    for (size_t i = 0; i < elements.size();) {
        Element& e = elements[i];
        const bool wasActive = e.active;
        e.active = e.object->activeInHierarchy();
        if (!e.active) {
            i = e.end;
            continue;
        }
        if (moved != nullptr && wasActive && (e.parent == kTop || (*moved)[e.parent] == 0) &&
            (e.rectTransform == nullptr ||
             e.rectTransform->PlacementInputsAre(e.seen, e.object->transform()))) {
            ++i;
            continue;
        }
        if (moved != nullptr) (*moved)[i] = 1;
        const std::optional<Rect>& outer = e.parent == kTop ? top : tree.handed[e.parent];
        if (e.rectTransform != nullptr) {
            settled = e.rectTransform->PlaceIn(outer) && settled;
            e.seen = e.rectTransform->placementInputs();
        }
        // What parentRect() would answer for its children.
        if (e.hasChildren) {
            if (e.rectTransform != nullptr)
                tree.handed[i] = e.rectTransform->RectIn(outer);
            else if (e.canvas)
                tree.handed[i] = Rect{};
            else
                tree.handed[i].reset();
        }
        ++i;
    }
    return settled;
}

void UISystem::Layout() { LayOutCanvases(false); }

void UISystem::LayOutCanvases(bool screenSpaceOnly) {
    laidOutScreen_ = world_.input().screenSize();
    const std::vector<Canvas*>& canvases = SortedRootCanvases(false);
    if (trees_.size() != canvases.size()) trees_.resize(canvases.size());
    const uint64_t edits = detail::WorldAccess::HierarchyEdits(world_);
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* canvas = canvases[i];
        if (!canvas->isActiveAndEnabled() || (screenSpaceOnly && !canvas->isScreenSpace())) continue;
        const float scale = canvas->isScreenSpace() ? PlaceCanvas(*canvas) : 1.0f;
        LayoutTree& tree = trees_[i];
        if (tree.canvas != canvas || tree.builtAt != edits) BuildTree(tree, *canvas);
        // A label in the world that settled and that nothing touched since:
        // the general case below, cut short.
        if (tree.settled && tree.rootKind == kPlaced && tree.rootRect != nullptr &&
            !tree.first->isScreenSpace() && tree.outerCanvas == nullptr && tree.outerRect == nullptr &&
            !tree.seenOuter &&
            tree.rootRect->PlacementInputsAre(tree.rootSeen, tree.rootRect->gameObject().transform()) &&
            ElementsUnchanged(tree))
            continue;
        // Every canvas on a root canvas's object is a root too; the first one
        // is the one lookups find, so it drives the object and sizes it.
        std::optional<Rect> top;
        std::optional<Rect> outer;
        uint8_t kind = kBare;
        if (tree.first->isScreenSpace()) {
            kind = kScreen;
            // The canvas just placed is usually the first, and its scale is at hand.
            top = tree.first == canvas ? Canvas::ScreenRect(world_.input().screenSize(), scale)
                                       : tree.first->rect();
        } else if (tree.rootRect != nullptr) {
            kind = kPlaced;
            if (tree.outerCanvas != nullptr)
                outer = tree.outerCanvas->rect();
            else if (tree.outerRect != nullptr)
                outer = tree.outerRect->rect();
        } else {
            top = Rect{};
        }
        // Whether the elements are as the last, settled, layout left them.
        bool elementsSettled = false;
        if (tree.settled && tree.rootKind == kind) {
            const bool rootUnchanged =
                kind == kScreen
                    ? SameRect(top, tree.seenTop)
                    : kind != kPlaced || (SameRect(outer, tree.seenOuter) &&
                                          tree.rootRect->PlacementInputsAre(
                                              tree.rootSeen, tree.canvas->gameObject().transform()));
            // A placed root that only moved (a label following its anchor, a
            // popup rising) still needs the elements checked: their place
            // depends on its rectangle, not on where it is.
            if (rootUnchanged || kind == kPlaced) elementsSettled = ElementsUnchanged(tree);
            if (rootUnchanged && elementsSettled) continue;
        }
        bool settled = true;
        if (kind == kPlaced) {
            settled = tree.rootRect->PlaceIn(outer);
            top = tree.rootRect->RectIn(outer);
            tree.rootSeen = tree.rootRect->placementInputs();
            tree.seenOuter = outer;
            // The same rectangle to elements that settled in it places none of them anew.
            if (elementsSettled && SameRect(top, tree.seenTop)) {
                tree.settled = settled;
                continue;
            }
        }
        const bool sameTop = tree.settled && tree.rootKind == kind && SameRect(top, tree.seenTop);
        tree.rootKind = kind;
        tree.seenTop = top;
        tree.settled = PlaceTree(tree, top, sameTop ? &moved_ : nullptr) && settled;
    }
}

GameObject* UISystem::Raycast(glm::vec2 screenPoint) {
    Layout();
    return HitTest(screenPoint);
}

GameObject* UISystem::HitTest(glm::vec2 screenPoint) {
    std::vector<GameObject*>& targets = targets_;  // in drawing order
    targets.clear();
    for (Canvas* canvas : SortedRootCanvases(true)) {
        if (!canvas->isActiveAndEnabled()) continue;
        auto visit = [&](GameObject& o, float, bool blocks) {
            if (blocks && o.GetComponent<RectTransform>() != nullptr && IsRaycastTarget(o))
                targets.push_back(&o);
        };
        Walk(canvas->gameObject(), 1.0f, true, visit);
    }
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if ((*it)->GetComponent<RectTransform>()->ContainsWorldPoint(screenPoint)) return *it;
    }
    return nullptr;
}

UISystem::Pointer* UISystem::FindPointer(int fingerId) {
    for (Pointer& p : pointers_)
        if (p.fingerId == fingerId) return &p;
    return nullptr;
}

void UISystem::Release(Pointer& pointer) {
    if (Button* b = pointer.button.get()) b->presses_ = std::max(0, b->presses_ - 1);
    if (Joystick* j = pointer.joystick.get()) j->PointerUp();
    pointer.button.reset();
    pointer.joystick.reset();
}

void UISystem::RouteInput() {
    const uint64_t serial = world_.input().serial();
    if (routedSerial_ == serial) return;
    routedSerial_ = serial;
    const std::vector<Touch>& touches = world_.input().frame().touches;
    // Only hit tests, joysticks and buttons read the layout, and only on
    // screen-space canvases; a frame of plain steering drags leaves it to the
    // frame's end, and the canvases in the world always wait for it. A new
    // screen size is laid out at once, so whatever runs after the routing
    // finds the screen-space canvases already fitted to it.
    bool needsLayout = world_.input().screenSize() != laidOutScreen_;
    for (const Touch& touch : touches) {
        if (needsLayout) break;
        const Pointer* pointer = touch.phase == TouchPhase::Began ? nullptr : FindPointer(touch.fingerId);
        needsLayout = touch.phase == TouchPhase::Began ||
                      (pointer != nullptr && (pointer->button || pointer->joystick));
    }
    if (needsLayout) LayOutCanvases(true);

    for (const Touch& touch : touches) {
        Pointer* pointer = FindPointer(touch.fingerId);
        switch (touch.phase) {
            case TouchPhase::Began: {
                if (pointer != nullptr) Release(*pointer);
                std::erase_if(pointers_, [&](const Pointer& p) { return p.fingerId == touch.fingerId; });
                Pointer p;
                p.fingerId = touch.fingerId;
                GameObject* hit = HitTest(touch.position);
                p.overUI = hit != nullptr;
                Component* handler = hit ? HandlerFor(*hit) : nullptr;
                if (auto* j = dynamic_cast<Joystick*>(handler)) {
                    if (j->isActiveAndEnabled() && GroupStateOf(j->gameObject()).interactable) {
                        j->PointerDown(touch.position);
                        p.joystick = j->RefAs<Joystick>();
                    }
                } else if (auto* b = dynamic_cast<Button*>(handler)) {
                    if (b->IsInteractable()) {
                        ++b->presses_;
                        p.button = b->RefAs<Button>();
                    }
                }
                pointers_.push_back(std::move(p));
                break;
            }
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (pointer != nullptr) {
                    if (Joystick* j = pointer->joystick.get()) j->Drag(touch.position);
                }
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (pointer == nullptr) break;
                if (Button* b = pointer->button.get(); b != nullptr && touch.phase == TouchPhase::Ended) {
                    GameObject* hit = HitTest(touch.position);
                    if (hit != nullptr && HandlerFor(*hit) == b) clicks_.push_back(pointer->button);
                }
                Release(*pointer);
                std::erase_if(pointers_, [&](const Pointer& p) { return p.fingerId == touch.fingerId; });
                break;
        }
    }
}

bool UISystem::TouchStartedOverUI(int fingerId) {
    RouteInput();
    const Pointer* p = FindPointer(fingerId);
    return p != nullptr && p->overUI;
}

void UISystem::TweenStep(float) { RouteAndClick(); }

void UISystem::RouteAndClick() {
    RouteInput();
    std::vector<Ref<Button>> clicks;
    clicks.swap(clicks_);
    for (const Ref<Button>& b : clicks) {
        if (b && b->IsInteractable()) b->Click();
    }
}

void UISystem::CameraStep(float) { Layout(); }

bool PointerOverUI(World& world, glm::vec2 screenPoint) {
    UISystem* ui = world.FindSystem<UISystem>();
    return ui != nullptr && ui->PointerOverUI(screenPoint);
}

std::vector<UIDrawItem> UISystem::DrawList() {
    Layout();
    std::vector<UIDrawItem> items;
    for (Canvas* canvas : SortedRootCanvases(false)) {
        if (!canvas->isActiveAndEnabled()) continue;
        auto visit = [&](GameObject& o, float alpha, bool) {
            const RectTransform* rt = o.GetComponent<RectTransform>();
            if (rt == nullptr) return;
            for (const Graphic* g : o.GetComponents<Graphic>()) {
                if (!g->isActiveAndEnabled()) continue;
                items.push_back(UIDrawItem{canvas, rt, g, o.transform().localToWorld(), rt->rect(), alpha});
            }
        };
        Walk(canvas->gameObject(), 1.0f, true, visit);
    }
    return items;
}

}  // namespace rt

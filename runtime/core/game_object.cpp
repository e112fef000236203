/*
 * Walks the parent and child links of scene objects to resolve roots and paths, and passes state
 * changes on to the owning World. Switching an object or adding a component goes through
 * detail::WorldAccess. The lookups here only read the tree.
 */
#include "runtime/core/game_object.hpp"

#include <algorithm>

#include "runtime/core/detail/world_access.hpp"

namespace rt {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // The second argument says whether everything above is active; a root has nothing above it, so
    // it counts as true.
    detail::WorldAccess::RefreshActivity(*world_, *this, parent_ == nullptr || parent_->activeInHierarchy_);
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_ != nullptr) o = o->parent_;
    return o;
}

bool GameObject::persistent() const {
    const GameObject* o = this;
    while (o->parent_ != nullptr) o = o->parent_;
    // Only the root's flag is read, so a flag set on a child alone has no effect.
    return o->dontDestroyOnLoad_;
}

GameObject* GameObject::FindChild(std::string_view path) {
    GameObject* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Skipping empty parts makes "A//B/" resolve like "A/B".
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            current = current->parent_;
            // Climbing above the root fails the whole lookup.
            if (current == nullptr) return nullptr;
            continue;
        }
        GameObject* next = nullptr;
        for (GameObject* child : current->children_) {
            if (child->name_ == part && !child->pendingDestroy_) {
                next = child;
                break;
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
    }
    return current;
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const GameObject* o = parent_; o != nullptr; o = o->parent_) path = o->name_ + "/" + path;
    return path;
}

Component* GameObject::AddComponent(std::shared_ptr<Component> component) {
    // Taken first, because the move below empties the pointer.
    Component* raw = component.get();
    detail::WorldAccess::Attach(*world_, *this, std::move(component));
    return raw;
}

size_t GameObject::IndexOf(const Component& component) const {
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i].get() == &component) return i;
    // Not found: the component count, one past the last valid index.
    return components_.size();
}

}  // namespace rt

#pragma once
// A scene object: name, tag, active flag, transform, components and children.
// Owned by its World; hold Ref<GameObject> to keep a reference.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "runtime/core/inline_vector.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/core/transform.hpp"

namespace rt {

class Component;
class World;

class GameObject {
  public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    GameObject* parent() const { return parent_; }
    // A view: read it again after anything that may add or remove children.
    std::span<GameObject* const> children() const { return {children_.data(), children_.size()}; }
    GameObject* root();
    // "Child/Grandchild" below this object; empty or "." is this object.
    GameObject* FindChild(std::string_view path);
    std::string Path() const;  // "Root/Child/This", for messages

    template <class T>
    T* AddComponent();
    Component* AddComponent(std::shared_ptr<Component> component);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // A view, like children().
    std::span<const std::shared_ptr<Component>> components() const {
        return {components_.data(), components_.size()};
    }
    size_t IndexOf(const Component& component) const;

    Ref<GameObject> ref() const { return Ref<GameObject>(self_.lock()); }
    Ref<Transform> transformRef() const {
        return Ref<Transform>(self_.lock(), const_cast<Transform*>(&transform_));
    }

    // Going inactive is under way: activeInHierarchy() already reads false, but
    // some of its components and children may not have been switched off yet.
    bool switchingOff() const { return switchingOff_; }

    bool pendingDestroy() const { return pendingDestroy_; }
    bool persistent() const;  // survives scene loads (itself or its root)
    bool isTemplate() const { return isTemplate_; }

  private:
    friend class World;
    friend class Transform;
    friend class SceneBuilder;

    World* world_;
    std::weak_ptr<GameObject> self_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    GameObject* parent_ = nullptr;
    // Most objects have a few children or none, and a handful of components:
    // those stay inside the object.
    InlineVector<GameObject*, 4> children_;
    InlineVector<std::shared_ptr<Component>, 4> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool switchingOff_ = false;
    bool suspended_ = false;   // being built: no lifecycle calls yet
    bool isTemplate_ = false;  // a template's master copy: never live
    bool pendingDestroy_ = false;
    bool destroyedNow_ = false;  // lifecycle finished; freed at the next sweep
    bool dontDestroyOnLoad_ = false;
    uint64_t sceneGeneration_ = 0;

    // The last few answers of GetComponent (component null: none), forgotten
    // whenever a component is added or destroyed.
    struct Found {
        const std::type_info* type = nullptr;
        Component* component = nullptr;
    };
    static constexpr size_t kFound = 4;
    mutable std::array<Found, kFound> found_{};
    mutable uint8_t nextFound_ = 0;
    void ForgetFound() { found_.fill(Found{}); }
};

}  // namespace rt

#include "runtime/core/component.hpp"

namespace rt {

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(AddComponent(std::make_shared<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
    using U = std::remove_cv_t<T>;
    constexpr bool remembered = std::is_base_of_v<Component, U> && requires(Component * p) {
        static_cast<U*>(p);
    };
    if constexpr (remembered) {
        for (const Found& f : found_)
            if (f.type == &typeid(U)) return static_cast<U*>(f.component);
    }
    T* answer = nullptr;
    for (const auto& c : components_) {
        if (c->destroyed()) continue;
        if (auto* typed = ComponentCast<T>(c.get())) {
            answer = typed;
            break;
        }
    }
    if constexpr (remembered) {
        found_[nextFound_] = Found{&typeid(U), const_cast<U*>(answer)};
        nextFound_ = static_cast<uint8_t>((nextFound_ + 1) % kFound);
    }
    return answer;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->destroyed()) continue;
        if (auto* typed = ComponentCast<T>(c.get())) out.push_back(typed);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_) {
        if (auto* found = o->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* found = GetComponent<T>()) return found;
    for (const GameObject* child : children_) {
        if (auto* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
        if (c->destroyed()) continue;
        if (auto* typed = ComponentCast<T>(c.get())) out.push_back(typed);
    }
    for (const GameObject* child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace rt

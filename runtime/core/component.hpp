#pragma once
// Base of every behaviour placed on a scene object.
//
// Lifecycle, driven by the World: Awake (creation, the first time the object
// is active) -> OnEnable (becomes active) -> Start (before its first frame)
// -> FixedUpdate / Update / LateUpdate and contact calls -> OnDisable
// (becomes inactive) -> OnDestroy. Destruction is deferred to the end of the frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "runtime/core/cast_memo.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/core/routine.hpp"
#include "runtime/core/routine_scheduler.hpp"

namespace rt {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
struct ComponentType;
template <class T>
class Declaration;
struct Time;
class Log;
class Random;
namespace detail {
struct ComponentHooks;
}

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const Time& time() const;
    Log& log() const;
    Random& random() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return live_ && !destroyed_; }
    bool destroyed() const { return destroyed_; }

    const ComponentType& type() const { return *type_; }

    // Whether this component is a `target`; `test` answers the first time for
    // each concrete type, the answer is remembered with the type.
    bool IsA(const std::type_info& target, bool (*test)(const Component*)) const {
        return casts_ != nullptr ? casts_->Is(this, target, test) : test(this);
    }

    // Timed sequences: ended when the object is deactivated or destroyed,
    // not when only this component is disabled.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Operations scheduled by name (declared operations), in scaled time.
    void Invoke(std::string_view operation, float delay);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke();
    bool IsInvoking(std::string_view operation) const;

    // Calls a declared operation by name; false when the type declares none of that name.
    bool CallOperation(std::string_view name, std::optional<int> argument = std::nullopt);

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // A weak reference to this component as its own type.
    template <class T>
    Ref<T> RefAs() {
        auto self = self_.lock();
        return Ref<T>(self, dynamic_cast<T*>(this));
    }
    Ref<Component> ref() { return Ref<Component>(self_.lock()); }

  protected:
    friend class GameObject;
    friend class World;
    friend class SceneBuilder;
    friend class RoutineScheduler;
    friend struct detail::ComponentHooks;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    // Override the ones the type uses. The frame loop and the physics world
    // stop calling a hook once they see the base version run, which is why
    // the base versions are out of reach.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    // Contact calls from the physics world (see runtime/physics).
    virtual void OnTriggerEnter(Collider& other);
    virtual void OnTriggerStay(Collider& other);
    virtual void OnTriggerExit(Collider& other);
    virtual void OnCollisionEnter(const Collision& collision);
    virtual void OnCollisionStay(const Collision& collision);
    virtual void OnCollisionExit(const Collision& collision);

    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    CastMemo* casts_ = nullptr;  // the type's
    std::weak_ptr<Component> self_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // between OnEnable and OnDisable
    bool started_ = false;
    bool destroyed_ = false;
    bool startQueued_ = false;
    // Whether it ever started a routine or scheduled an operation: switching
    // off one that never did has nothing to end (most pooled components). Set
    // by the scheduler itself, so no way in can leave it stale.
    bool usedRoutines_ = false;
    uint8_t unusedHooks_ = 0;      // kFixedUpdateHook... found not overridden
    uint8_t listedHooks_ = 0;      // the World's hook lists that hold it
    uint8_t restingHooks_ = 0;     // kUpdateHook while its Update is not needed
    uint8_t unusedContacts_ = 0;   // detail::ComponentHooks::kTriggerEnter... found not overridden
    uint64_t serial_ = 0;          // creation order within its World
    uint32_t scheduledCalls_ = 0;  // the scheduler's calls for it still to run
    static constexpr uint8_t kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4;
};

// dynamic_cast<T*>, answered from the concrete type's remembered answers
// when T is a plain (non-virtual) component subclass.
template <class T>
T* ComponentCast(Component* c) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<Component, U> && requires(Component * p) { static_cast<U*>(p); }) {
        constexpr auto test = [](const Component* x) { return dynamic_cast<const U*>(x) != nullptr; };
        return c->IsA(typeid(U), test) ? static_cast<U*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace rt

#include "runtime/core/game_object.hpp"

namespace rt {

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace rt

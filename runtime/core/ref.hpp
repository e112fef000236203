#pragma once
// Weak references to scene objects and components.
//
// The scene owns every object and component through shared pointers; game code
// keeps Ref<T>, which reads as empty once its target has been destroyed. Within
// one frame a non-empty Ref stays valid, because destruction is deferred to the
// end of the frame.
#include <memory>

namespace rt {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& target) : life_(target), raw_(target.get()) {}
    // Aliasing form: `raw` lives exactly as long as `owner` (a transform inside its object, say).
    template <class Owner>
    Ref(const std::shared_ptr<Owner>& owner, T* raw) : life_(std::shared_ptr<T>(owner, raw)), raw_(raw) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : life_(other.life_), raw_(other.raw_) {}

    T* get() const { return life_.expired() ? nullptr : raw_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }

    // Identity, whether alive or not.
    const void* address() const { return raw_; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.raw_ == b.raw_ && a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

    void reset() {
        life_.reset();
        raw_ = nullptr;
    }

    template <class U>
    Ref<U> cast() const {
        Ref<U> out;
        if (auto* p = dynamic_cast<U*>(get())) {
            out.life_ = std::weak_ptr<U>(std::shared_ptr<U>(life_.lock(), p));
            out.raw_ = p;
        }
        return out;
    }

  private:
    template <class U>
    friend class Ref;
    std::weak_ptr<T> life_;
    T* raw_ = nullptr;
};

}  // namespace rt

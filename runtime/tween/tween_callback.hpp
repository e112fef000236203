#pragma once
// A tween's callback: holds any callable taking no arguments, like
// std::function<void()>, but keeps callables of up to kInlineBytes (a lambda
// capturing a few references or weak references) inside itself, so that
// setting one on a tween allocates nothing. Move-only.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace rt {

class TweenCallback {
  public:
    static constexpr std::size_t kInlineBytes = 48;

    TweenCallback() = default;
    TweenCallback(std::nullptr_t) {}
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, TweenCallback> && std::is_invocable_r_v<void, std::decay_t<F>&>)
        TweenCallback(F&& f) {  // NOLINT: converts like std::function
        using T = std::decay_t<F>;
        if constexpr (std::is_pointer_v<T> || IsStdFunction<T>::value) {
            if (!static_cast<bool>(f)) return;  // an empty std::function or null pointer stays empty
        }
        if constexpr (Fits<T>) {
            ::new (static_cast<void*>(storage_)) T(std::forward<F>(f));
            ops_ = &kInlineOps<T>;
        } else {
            *reinterpret_cast<T**>(storage_) = new T(std::forward<F>(f));
            ops_ = &kHeapOps<T>;
        }
    }
    TweenCallback(TweenCallback&& other) noexcept { Take(other); }
    TweenCallback& operator=(TweenCallback&& other) noexcept {
        if (this != &other) {
            Reset();
            Take(other);
        }
        return *this;
    }
    TweenCallback& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    TweenCallback(const TweenCallback&) = delete;
    TweenCallback& operator=(const TweenCallback&) = delete;
    ~TweenCallback() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    void operator()() { ops_->call(storage_); }
    // Whether the callable sits in the callback itself rather than on the heap.
    bool storedInline() const { return ops_ != nullptr && ops_->inlined; }

  private:
    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class R, class... A>
    struct IsStdFunction<std::function<R(A...)>> : std::true_type {};

    struct Ops {
        void (*call)(void* storage);
        void (*move)(void* from, void* to) noexcept;  // leaves `from` destroyed
        void (*destroy)(void* storage) noexcept;
        bool inlined;
    };

    template <class T>
    static constexpr bool Fits =
        sizeof(T) <= kInlineBytes &&
        alignof(T) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<T>;

    template <class T>
    static constexpr Ops kInlineOps{
        [](void* s) { (*std::launder(static_cast<T*>(s)))(); },
        [](void* from, void* to) noexcept {
            T* source = std::launder(static_cast<T*>(from));
            ::new (to) T(std::move(*source));
            source->~T();
        },
        [](void* s) noexcept { std::launder(static_cast<T*>(s))->~T(); },
        true,
    };
    template <class T>
    static constexpr Ops kHeapOps{
        [](void* s) { (**static_cast<T**>(s))(); },
        [](void* from, void* to) noexcept { *static_cast<T**>(to) = *static_cast<T**>(from); },
        [](void* s) noexcept { delete *static_cast<T**>(s); },
        false,
    };

    void Take(TweenCallback& other) noexcept {
        if (other.ops_ == nullptr) return;
        other.ops_->move(other.storage_, storage_);
        ops_ = std::exchange(other.ops_, nullptr);
    }
    void Reset() noexcept {
        if (ops_ == nullptr) return;
        const Ops* ops = std::exchange(ops_, nullptr);
        ops->destroy(storage_);
    }

    alignas(std::max_align_t) unsigned char storage_[kInlineBytes];
    const Ops* ops_ = nullptr;
};

}  // namespace rt

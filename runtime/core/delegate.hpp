#pragma once
// A non-owning, allocation-free callable made of an instance and one of its
// member functions, compared by identity (EnTT's delegate, reduced to what the
// event bus needs).
//
//   auto d = rt::Delegate<void(int)>::Bind<&Hud::FeverCollect>(this);
//   d(1);                       // calls this->FeverCollect(1)
//   d == rt::Delegate<void(int)>::Bind<&Hud::FeverCollect>(this);  // true
//
// A delegate is two pointers: the instance and a thunk generated once per
// member function. Two delegates are equal when they name the same object and
// the same member function, so an owner can remove what it added without
// keeping a handle. The instance pointer is stored as the member function's own
// class (after the derived-to-base adjustment), so binding through a derived,
// base or const pointer to the same object gives equal delegates.
//
// Identity relies on each thunk having one address in the program, which the
// language guarantees for an inline function template; do not link with
// identical-code folding of address-taken functions (lld/gold --icf=all).
//
// The delegate never owns or checks its instance: the owner must remove it
// before the instance goes away (components do so when they become inactive).
#include <cassert>
#include <functional>
#include <type_traits>
#include <utility>

namespace rt {

namespace detail {

// The class a member function is called on, const-qualified for const members.
template <class Method>
struct MethodClass;
template <class R, class C, class... A>
struct MethodClass<R (C::*)(A...)> {
    using type = C;
};
template <class R, class C, class... A>
struct MethodClass<R (C::*)(A...) const> {
    using type = const C;
};
template <class R, class C, class... A>
struct MethodClass<R (C::*)(A...) noexcept> {
    using type = C;
};
template <class R, class C, class... A>
struct MethodClass<R (C::*)(A...) const noexcept> {
    using type = const C;
};

}  // namespace detail

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
  public:
    using Thunk = R (*)(void*, Args...);

    // An empty delegate: compares equal only to other empty ones; calling it is a bug.
    constexpr Delegate() = default;

    // Binds `Method` (a member function of T or of a base of T) to `instance`.
    template <auto Method, class T>
    static Delegate Bind(T* instance) {
        using Class = typename detail::MethodClass<decltype(Method)>::type;
        static_assert(std::is_convertible_v<T*, Class*>,
                      "the instance is not of the member function's class (or it is const and the "
                      "member function is not)");
        static_assert(std::is_invocable_r_v<R, decltype(Method), Class&, Args...>,
                      "the member function cannot be called with this delegate's signature");
        assert(instance != nullptr);
        Class* self = instance;
        return Delegate(const_cast<void*>(static_cast<const void*>(self)), &Invoke<Method>);
    }

    R operator()(Args... args) const {
        assert(thunk_ != nullptr && "calling an empty delegate");
        return thunk_(instance_, std::forward<Args>(args)...);
    }

    explicit operator bool() const { return thunk_ != nullptr; }

    // The object the delegate calls (adjusted to the member function's class).
    const void* instance() const { return instance_; }

    friend bool operator==(const Delegate&, const Delegate&) = default;

  private:
    constexpr Delegate(void* instance, Thunk thunk) : instance_(instance), thunk_(thunk) {}

    template <auto Method>
    static R Invoke(void* instance, Args... args) {
        using Class = typename detail::MethodClass<decltype(Method)>::type;
        Class& self = *static_cast<Class*>(instance);
        if constexpr (std::is_void_v<R>) {
            std::invoke(Method, self, std::forward<Args>(args)...);
        } else {
            return std::invoke(Method, self, std::forward<Args>(args)...);
        }
    }

    void* instance_ = nullptr;
    Thunk thunk_ = nullptr;
};

}  // namespace rt

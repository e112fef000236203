#pragma once
// Event-bus entries: ordered lists of handlers (delegates), raised or asked
// over a snapshot.
//
//   rt::Action<int> feverUsed;                       // an action entry
//   feverUsed.Register<&Hud::FeverUsed>(this);       // appends
//   feverUsed.Raise(4);                              // runs every handler, in order
//   feverUsed.Unregister<&Hud::FeverUsed>(this);     // removes the most recent such pair
//
//   rt::Function<float> getSpeed;                    // a question entry
//   float speed = getSpeed.Ask();                    // the last answerer's value
//
// Rules:
// - Register appends; the same (instance, member function) pair may stand in the
//   list several times and then runs once per registration.
// - Unregister removes one registration of that same pair, the most recently
//   added one; removing a pair that is not in the list does nothing.
// - Raise and Ask copy the list when they begin (a snapshot) and run every
//   handler of the snapshot in order. Handlers may raise or ask any entry
//   (nested calls run to completion inside them) and may register or unregister
//   on any entry, their own included: such changes apply from the next raise on.
//   So a handler removed during a raise, by itself or by another handler, is
//   still called by that raise if it was registered when the raise began.
// - The snapshot lives on the stack: up to kSnapshotInlineCapacity handlers it
//   costs no heap allocation; longer lists fall back to one heap buffer.
//
// Entries are not copyable and not thread-safe: everything happens on the main loop.
#include <algorithm>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "runtime/core/delegate.hpp"

// Entries are constant-initialised where std::vector has a constexpr
// constructor; the web build's libc++ 13 has none, and there they are plain
// statics (nothing raises an entry before main).
#if defined(__cpp_lib_constexpr_vector)
#define RT_ENTRY_CONSTINIT constinit
#else
#define RT_ENTRY_CONSTINIT
#endif

namespace rt {

// Handlers an entry can snapshot without touching the heap.
inline constexpr std::size_t kSnapshotInlineCapacity = 16;

namespace detail {

// A copy of a handler list, made on the stack when the list is short.
template <class Handler>
class Snapshot {
  public:
    explicit Snapshot(const std::vector<Handler>& list) : size_(list.size()) {
        Handler* target = inline_;
        if (size_ > kSnapshotInlineCapacity) {
            heap_ = std::make_unique<Handler[]>(size_);
            target = heap_.get();
        }
        data_ = target;
        std::uninitialized_copy(list.begin(), list.end(), target);
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    std::size_t size() const { return size_; }
    const Handler& operator[](std::size_t i) const { return data_[i]; }
    const Handler* begin() const { return data_; }
    const Handler* end() const { return data_ + size_; }

  private:
    static_assert(std::is_trivially_copyable_v<Handler> && std::is_trivially_destructible_v<Handler>);

    union {
        Handler inline_[kSnapshotInlineCapacity];  // left uninitialised until copied into
    };
    std::unique_ptr<Handler[]> heap_;
    const Handler* data_ = nullptr;
    std::size_t size_ = 0;
};

// The registration list shared by action and question entries.
template <class Signature>
class HandlerList {
  public:
    using Handler = Delegate<Signature>;

    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    template <auto Method, class T>
    void Register(T* instance) {
        Register(Handler::template Bind<Method>(instance));
    }
    void Register(Handler handler) {
        assert(handler && "registering an empty delegate");
        handlers_.push_back(handler);
    }

    template <auto Method, class T>
    void Unregister(T* instance) {
        Unregister(Handler::template Bind<Method>(instance));
    }
    void Unregister(Handler handler) {
        const auto last = std::find(handlers_.rbegin(), handlers_.rend(), handler);
        if (last != handlers_.rend()) handlers_.erase(std::next(last).base());
    }

    // How many times the pair stands in the list.
    template <auto Method, class T>
    std::size_t Count(T* instance) const {
        return Count(Handler::template Bind<Method>(instance));
    }
    std::size_t Count(Handler handler) const {
        return static_cast<std::size_t>(std::count(handlers_.begin(), handlers_.end(), handler));
    }
    template <auto Method, class T>
    bool Contains(T* instance) const {
        return Count<Method>(instance) != 0;
    }
    bool Contains(Handler handler) const { return Count(handler) != 0; }

    std::size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

  protected:
    constexpr HandlerList() = default;
    ~HandlerList() = default;

    std::vector<Handler> handlers_;
};

}  // namespace detail

// An action entry: handlers take Args and return nothing.
template <class... Args>
class Action : public detail::HandlerList<void(Args...)> {
  public:
    using Handler = Delegate<void(Args...)>;

    constexpr Action() = default;

    // Runs every handler registered when the raise begins, in order. Arguments
    // are passed by value, each handler getting the same values.
    void Raise(Args... args) const {
        if (this->handlers_.empty()) return;
        const detail::Snapshot<Handler> snapshot(this->handlers_);
        for (const Handler& handler : snapshot) handler(args...);
    }
};

// A question entry: handlers take nothing and return R.
//
// Ask runs every handler registered when it begins, in order, and returns the
// value of the last one. With no answerer it returns a value-initialised R{}
// (0, false, an empty Ref, nullptr): the game never asks an entry without an
// answerer (each scene keeps its answerers present while askers run), and a
// misconfigured scene then reads an empty answer instead of crashing.
template <class R>
requires std::default_initializable<R>
class Function : public detail::HandlerList<R()> {
  public:
    using Handler = Delegate<R()>;

    constexpr Function() = default;

    R Ask() const {
        if (this->handlers_.empty()) return R{};
        const detail::Snapshot<Handler> snapshot(this->handlers_);
        const std::size_t last = snapshot.size() - 1;
        for (std::size_t i = 0; i < last; ++i) snapshot[i]();
        return snapshot[last]();
    }
};

}  // namespace rt

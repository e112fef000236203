#include "runtime/core/detail/moved_transforms.hpp"

#include <algorithm>

#include "runtime/core/game_object.hpp"

namespace rt::detail {

void MovedTransforms::Watch(Transform& t) {
    if (t.watchers_++ > 0) return;
    t.watch_ = this;
    // A watched transform with a stale matrix must be listed, and this one
    // is new to the list: made current instead.
    (void)t.WorldMatrix();
}

void MovedTransforms::Unwatch(Transform& t) {
    if (t.watchers_ == 0 || --t.watchers_ > 0) return;
    if (t.listed_) Forget(t);
    t.watch_ = nullptr;
}

void MovedTransforms::Forget(Transform& t) {
    t.listed_ = false;
    std::erase(listed_, &t);
}

uint64_t MovedTransforms::ChainChanges(const Transform& t) {
    uint64_t sum = t.changes_;
    for (const GameObject* o = t.owner_->parent(); o != nullptr; o = o->parent())
        sum += o->transform().changes_;
    return sum;
}

}  // namespace rt::detail

#pragma once
// The transforms a system watches (the physics watches those of its bodies
// and colliders), listed when they or one of their parents change, so that
// the system finds what code moved without looking at everything it keeps.
// A transform is listed once until the list is drained.
#include <cstdint>
#include <vector>

#include "runtime/core/transform.hpp"

namespace rt::detail {

class MovedTransforms {
  public:
    MovedTransforms() = default;
    MovedTransforms(const MovedTransforms&) = delete;
    MovedTransforms& operator=(const MovedTransforms&) = delete;

    // Counted: a transform watched for a body and for a collider stays
    // watched until both let go. A transform watches for one list only.
    void Watch(Transform& t);
    void Unwatch(Transform& t);

    // Hands each listed transform to `visit` once, its world values current,
    // and empties the list.
    template <class Visit>
    void Drain(Visit&& visit);

    // The changes of a transform and of each of its parents, summed: while
    // the sum over a chain holds, nothing in the chain has changed.
    static uint64_t ChainChanges(const Transform& t);

  private:
    friend class rt::Transform;
    void List(Transform& t) {
        t.listed_ = true;
        listed_.push_back(&t);
    }
    void Forget(Transform& t);

    std::vector<Transform*> listed_;
};

template <class Visit>
void MovedTransforms::Drain(Visit&& visit) {
    // Made current before it leaves the list: a later change above passes
    // over a transform whose matrix is stale already.
    for (size_t i = 0; i < listed_.size(); ++i) {
        Transform& t = *listed_[i];
        t.listed_ = false;
        (void)t.WorldMatrix();
        visit(t);
    }
    listed_.clear();
}

}  // namespace rt::detail

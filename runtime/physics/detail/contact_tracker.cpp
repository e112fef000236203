#include "runtime/physics/detail/contact_tracker.hpp"

#include <algorithm>

namespace rt::detail {

void ContactTracker::Add(const ContactEnd& a, const ContactEnd& b, bool trigger, float distance,
                         const glm::vec3& point, const glm::vec3& normal, const glm::vec3& relativeVelocity) {
    if (a.serial < b.serial) {
        current_.push_back({a, b, trigger, distance, point, normal, relativeVelocity});
    } else {
        current_.push_back({b, a, trigger, distance, point, -normal, -relativeVelocity});
    }
}

void ContactTracker::SortCurrent() {
    // The same pair can be found twice in one step (two manifolds of one
    // child pair, say): keep its deepest point.
    std::sort(current_.begin(), current_.end(), [](const Contact& x, const Contact& y) {
        if (x.lo.serial != y.lo.serial) return x.lo.serial < y.lo.serial;
        if (x.hi.serial != y.hi.serial) return x.hi.serial < y.hi.serial;
        return x.distance < y.distance;
    });
    auto last = std::unique(current_.begin(), current_.end(), [](const Contact& x, const Contact& y) {
        return x.lo.serial == y.lo.serial && x.hi.serial == y.hi.serial;
    });
    current_.erase(last, current_.end());
}

}  // namespace rt::detail

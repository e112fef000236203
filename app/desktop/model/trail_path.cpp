/*
 * Ages and extends a trail's points; expiry runs before the emitting check, so a trail that
 * stopped emitting still shrinks away.
 */
#include "app/desktop/model/trail_path.hpp"

#include <glm/geometric.hpp>

namespace hm_desktop {

void TrailPath::Update(glm::vec3 position, float now, float lifetime, bool emitting) {
    while (!points_.empty() && now - points_.front().time > lifetime) points_.pop_front();
    if (!emitting) return;
    // A lone point keeps its place and time, so slow movement can add up to the spacing.
    if (!points_.empty() && glm::distance(points_.back().position, position) < kMinSpacing) {
        // The head follows the object without piling up points.
        if (points_.size() > 1) {
            points_.back().position = position;
            points_.back().time = now;
        }
        return;
    }
    points_.push_back({position, now});
}

}  // namespace hm_desktop

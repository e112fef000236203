#pragma once
// The recent path of an object with a trail: points are added while the trail
// emits and dropped once older than the trail's time.
#include <deque>
#include <glm/vec3.hpp>

namespace hm_desktop {

struct TrailPoint {
    glm::vec3 position{0.0f};
    float time = 0;  // seconds on the clock given to Update
};

class TrailPath {
  public:
    // `now` is a clock that never goes back; `lifetime` the seconds a point lasts.
    void Update(glm::vec3 position, float now, float lifetime, bool emitting);
    const std::deque<TrailPoint>& points() const { return points_; }
    void Clear() { points_.clear(); }

    // Closer points than this are merged into one, so a standing object leaves no ribbon.
    static constexpr float kMinSpacing = 0.05f;

  private:
    std::deque<TrailPoint> points_;  // oldest first
};

}  // namespace hm_desktop

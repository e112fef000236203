#pragma once
// Crosses the track from side to side forever, after a first delay. Sits on
// the holder of a runner platform, so a platform thrown off it leaves it behind.
#include <glm/vec2.hpp>

#include "runtime/core/component.hpp"

class PlatformPatrol : public rt::Component {
  public:
    static constexpr float kTrackEdge = 13.5f;  // crossings never go past this world x

    glm::vec2 limit{0.0f};  // world x of the start (x) and of the first crossing's end (y)
    float lapDuration = 1.0f;
    float Delay = 0.0f;

    void Move();

    static void Declare(rt::Declaration<PlatformPatrol>& d);

  protected:
    void Start() override;
};

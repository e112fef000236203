#pragma once
// A plain Bullet collision world that, before Bullet's narrow phase runs on
// a pair, asks NarrowPhaseIdle about it, and afterwards notes whether Bullet
// changed anything in it: the yardstick the idle pair test holds the answer
// against. No game or runtime objects; nothing ships using it.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace rt::detail {

struct ProbePart {
    enum class Kind { Box, Cylinder, Capsule };
    Kind kind = Kind::Box;
    // Box: half extents. Cylinder and capsule, standing on their y axis:
    // radius (x) and half height (y); a capsule's half height is its core's.
    glm::vec3 size{0.5f};
    glm::vec3 offset{0.0f};  // in a compound
};

struct ProbeOutcome {
    bool idle = false;     // what NarrowPhaseIdle said
    bool changed = false;  // whether Bullet's narrow phase then changed the pair
};

class IdlePairProbe {
  public:
    IdlePairProbe();
    ~IdlePairProbe();
    IdlePairProbe(const IdlePairProbe&) = delete;
    IdlePairProbe& operator=(const IdlePairProbe&) = delete;

    // A compound without a tree of its children's bounds, as bodies have.
    int AddCompound(const std::vector<ProbePart>& parts, bool moving);
    int AddShape(const ProbePart& part, bool moving);
    void Place(int object, const glm::vec3& position, const glm::quat& rotation = glm::quat(1, 0, 0, 0));
    // One pass of collision detection: each pair's outcome, in Bullet's order.
    std::vector<ProbeOutcome> Detect();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt::detail

#pragma once
// Walks its object over the nearest NavMeshSurface toward a destination, in a
// crowd with the other agents there, turning to face the way it goes. A
// disabled agent leaves the crowd and stands where it is; enabled again it
// starts from wherever its object stands by then. Code may also move the
// object of an enabled agent: the agent carries on from there.
#include <glm/vec3.hpp>

#include "runtime/core/component.hpp"

namespace rt {

class NavMeshSurface;

class NavMeshAgent : public Component {
  public:
    float speed = 3.5f;           // metres per second
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;    // metres per second squared
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;  // the object's pivot above the surface
    bool updateRotation = true;

    void SetDestination(const glm::vec3& target);
    // Forgets the destination; the agent slows to a stop.
    void ResetPath();

    const glm::vec3& destination() const { return destination_; }
    glm::vec3 velocity() const { return velocity_; }
    // Along the path, to its end.
    float remainingDistance() const { return remainingDistance_; }
    // On its way to a destination it has not reached yet.
    bool hasPath() const { return hasPath_; }
    bool isOnNavMesh() const { return surface_ != nullptr; }

    static void Declare(Declaration<NavMeshAgent>& d);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class NavigationSystem;
    struct Motion {
        float radius = 0, height = 0, speed = 0, acceleration = 0;
        bool operator==(const Motion&) const = default;
    };
    Motion motion() const { return Motion{radius, height, speed, acceleration}; }

    // Kept by the NavigationSystem.
    NavMeshSurface* surface_ = nullptr;
    int crowdIndex_ = -1;
    Motion applied_;
    glm::vec3 written_{0.0f};  // where the system last put the object
    glm::vec3 destination_{0.0f};
    glm::vec3 requested_{0.0f};  // the destination the crowd was last given
    glm::vec3 planned_{0.0f};    // the destination its path was last planned to
    bool destinationChanged_ = false;
    bool moving_ = false;  // on its way; survives leaving the crowd
    glm::vec3 velocity_{0.0f};
    float remainingDistance_ = 0;
    bool hasPath_ = false;
};

}  // namespace rt

#pragma once
// The agents walking on one navigation mesh, steered together by DetourCrowd
// (path following, local avoidance of each other and of walls).
//
// Internal to runtime/navigation: this header names Detour types.
#include <DetourCrowd.h>

#include <glm/vec3.hpp>
#include <memory>

namespace rt::detail {

class NavMeshQuery;

struct CrowdAgentSettings {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;
    float acceleration = 8.0f;

    bool operator==(const CrowdAgentSettings&) const = default;
};

struct CrowdAgentState {
    bool onMesh = false;
    bool following = false;  // has a move target, reached or not
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float remainingDistance = 0;  // along the path to its end
};

// The surface point nearest to a destination, if one lies within reach of it.
struct CrowdDestination {
    bool onSurface = false;
    glm::vec3 point{0.0f};
    dtPolyRef ref = 0;
};

class NavMeshCrowd {
  public:
    NavMeshCrowd(dtNavMesh& mesh, NavMeshQuery& query, int capacity, float maxAgentRadius);
    NavMeshCrowd(const NavMeshCrowd&) = delete;
    NavMeshCrowd& operator=(const NavMeshCrowd&) = delete;

    bool valid() const { return valid_; }
    int capacity() const { return capacity_; }
    bool full() const { return count_ >= capacity_; }

    // The agent's index, or -1 when the crowd is full or `position` is off the mesh.
    int Add(const glm::vec3& position, const CrowdAgentSettings& settings);
    void Remove(int index);
    void Configure(int index, const CrowdAgentSettings& settings);
    // Where a destination lies on the surface, for RequestMove and MoveTarget.
    CrowdDestination Locate(const glm::vec3& destination, const glm::vec3& halfExtents) const;
    // False when the destination is off the surface.
    bool RequestMove(int index, const CrowdDestination& destination);
    // Whether the agent has a path whose end MoveTarget can drag.
    bool ReachesTarget(int index) const;
    // Drags the end of the agent's path to `destination`, keeping the rest of
    // it; false when the agent does not reach its target yet, the destination
    // is off the surface or the surface does not lead straight from the old
    // end to the new one (then plan anew with RequestMove).
    bool MoveTarget(int index, const CrowdDestination& destination);
    void StopMoving(int index);
    // Puts the agent where code moved it, keeping its path, velocity and the
    // walls it knows of; false when the surface does not lead there.
    bool Relocate(int index, const glm::vec3& position);
    void Update(float dt);
    CrowdAgentState State(int index) const;

  private:
    struct Deleter {
        void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
    };
    dtCrowdAgentParams ParamsFor(const CrowdAgentSettings& settings) const;

    std::unique_ptr<dtCrowd, Deleter> crowd_;
    NavMeshQuery& query_;
    int capacity_;
    int count_ = 0;
    bool valid_ = false;
};

}  // namespace rt::detail

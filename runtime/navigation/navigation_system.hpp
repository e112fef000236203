#pragma once
// Steps every surface's crowd once a frame, after the components' LateUpdate,
// and moves the agents' objects: agents join the surface nearest to them,
// follow code that moved their objects, and are written back onto the surface.
#include <glm/vec3.hpp>
#include <vector>

#include "runtime/core/frame_system.hpp"

namespace rt {

class World;
class NavMeshAgent;
class NavMeshSource;
class NavMeshSurface;

namespace detail {
struct CrowdDestination;
}  // namespace detail

class NavigationSystem : public FrameSystem {
  public:
    explicit NavigationSystem(World& world);
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    void NavigationStep(float dt) override;

    // The live sources, surfaces and agents, in the order they became live.
    const std::vector<NavMeshSource*>& sources() const { return sources_; }
    const std::vector<NavMeshSurface*>& surfaces() const { return surfaces_; }
    const std::vector<NavMeshAgent*>& agents() const { return agents_; }

    // The built surface with the point nearest to `position` (within a few metres).
    NavMeshSurface* NearestSurface(const glm::vec3& position, glm::vec3* point = nullptr) const;

  private:
    friend class NavMeshSource;
    friend class NavMeshSurface;
    friend class NavMeshAgent;

    void AddSource(NavMeshSource& source);
    void RemoveSource(NavMeshSource& source);
    void AddSurface(NavMeshSurface& surface);
    void RemoveSurface(NavMeshSurface& surface);
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    void Stop(NavMeshAgent& agent);
    // The surface's crowd is about to go: its agents join again next frame.
    void ForgetAgentsOn(NavMeshSurface& surface);

    void Attach(NavMeshAgent& agent);
    void Detach(NavMeshAgent& agent);
    void Forget(NavMeshAgent& agent);
    void GrowCrowd(NavMeshSurface& surface);
    void Request(NavMeshAgent& agent);
    detail::CrowdDestination Locate(NavMeshSurface& surface, const glm::vec3& destination);
    void Prepare(NavMeshAgent& agent);
    void Follow(NavMeshAgent& agent, float dt);

    // Destinations located on a surface during this step's preparation.
    struct Located;

    World& world_;
    std::vector<NavMeshSource*> sources_;
    std::vector<NavMeshSurface*> surfaces_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<Located> located_;
};

}  // namespace rt

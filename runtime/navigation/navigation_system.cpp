#include "runtime/navigation/navigation_system.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "runtime/core/game_object.hpp"
#include "runtime/core/transform.hpp"
#include "runtime/core/world.hpp"
#include "runtime/navigation/detail/nav_mesh_crowd.hpp"
#include "runtime/navigation/detail/nav_mesh_query.hpp"
#include "runtime/navigation/nav_mesh_agent.hpp"
#include "runtime/navigation/nav_mesh_surface.hpp"

namespace rt {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// How far from a surface an agent may stand and still join it, and how far
// from a destination the surface may end.
constexpr glm::vec3 kJoinReach{4.0f, 4.0f, 4.0f};
constexpr glm::vec3 kDestinationReach{4.0f, 4.0f, 4.0f};
// Below this the object counts as not moved by code (float noise of world/local round trips).
constexpr float kMovedByCode = 1e-3f;
// A destination that moved less than this keeps the path already planned.
constexpr float kRetarget = 0.05f;
// A path whose end was dragged after a moving destination is planned anew
// once the destination is this far from where it was planned to, so that it
// does not stay a detour for long.
constexpr float kReplan = 1.0f;
// Agents slow down toward their destination without quite reaching it.
constexpr float kArrived = 0.05f;
// Slower than this the agent keeps its heading.
constexpr float kTurnSpeed = 0.1f;

detail::CrowdAgentSettings CrowdSettingsOf(const NavMeshAgent& agent) {
    detail::CrowdAgentSettings s;
    s.radius = agent.radius;
    s.height = agent.height;
    s.speed = agent.speed;
    s.acceleration = agent.acceleration;
    return s;
}

bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

template <class T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

struct NavigationSystem::Located {
    const NavMeshSurface* surface;
    glm::vec3 destination;
    detail::CrowdDestination found;
};

NavigationSystem::NavigationSystem(World& world) : world_(world) {}
NavigationSystem::~NavigationSystem() = default;

void NavigationSystem::AddSource(NavMeshSource& source) { sources_.push_back(&source); }
void NavigationSystem::RemoveSource(NavMeshSource& source) { Erase(sources_, &source); }

void NavigationSystem::AddSurface(NavMeshSurface& surface) { surfaces_.push_back(&surface); }

void NavigationSystem::RemoveSurface(NavMeshSurface& surface) {
    for (NavMeshAgent* agent : agents_) {
        if (agent->surface_ == &surface) Detach(*agent);
    }
    Erase(surfaces_, &surface);
}

void NavigationSystem::AddAgent(NavMeshAgent& agent) { agents_.push_back(&agent); }

void NavigationSystem::RemoveAgent(NavMeshAgent& agent) {
    Detach(agent);
    Erase(agents_, &agent);
}

void NavigationSystem::Stop(NavMeshAgent& agent) {
    if (agent.surface_ != nullptr) agent.surface_->crowd()->StopMoving(agent.crowdIndex_);
}

void NavigationSystem::ForgetAgentsOn(NavMeshSurface& surface) {
    for (NavMeshAgent* agent : agents_) {
        if (agent->surface_ == &surface) Forget(*agent);
    }
}

NavMeshSurface* NavigationSystem::NearestSurface(const glm::vec3& position, glm::vec3* point) const {
    NavMeshSurface* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (NavMeshSurface* surface : surfaces_) {
        glm::vec3 p;
        if (!surface->hasNavMesh() || !surface->query()->Nearest(position, kJoinReach, p)) continue;
        const float d = glm::distance(p, position);
        if (d < bestDistance) {
            bestDistance = d;
            best = surface;
            if (point != nullptr) *point = p;
        }
    }
    return best;
}

void NavigationSystem::Forget(NavMeshAgent& agent) {
    agent.surface_ = nullptr;
    agent.crowdIndex_ = -1;
    agent.velocity_ = glm::vec3(0.0f);
    agent.hasPath_ = false;
}

void NavigationSystem::Detach(NavMeshAgent& agent) {
    if (agent.surface_ != nullptr) agent.surface_->crowd()->Remove(agent.crowdIndex_);
    Forget(agent);
}

void NavigationSystem::Attach(NavMeshAgent& agent) {
    const glm::vec3 feet = agent.transform().position() - kUp * agent.baseOffset;
    glm::vec3 start;
    NavMeshSurface* surface = NearestSurface(feet, &start);
    if (surface == nullptr) return;  // stands still until a surface is built under it
    detail::NavMeshCrowd* crowd = surface->crowd();
    if (crowd == nullptr || !crowd->valid()) return;
    if (crowd->full()) {
        GrowCrowd(*surface);
        crowd = surface->crowd();
        if (crowd == nullptr || !crowd->valid()) return;
    }
    const int index = crowd->Add(start, CrowdSettingsOf(agent));
    if (index < 0) return;
    agent.surface_ = surface;
    agent.crowdIndex_ = index;
    agent.applied_ = agent.motion();
    agent.written_ = agent.transform().position();
    if (agent.moving_) Request(agent);
}

void NavigationSystem::GrowCrowd(NavMeshSurface& surface) {
    // DetourCrowd has a fixed size: make a bigger one and let its agents join it again.
    std::vector<NavMeshAgent*> members;
    for (NavMeshAgent* agent : agents_) {
        if (agent->surface_ == &surface) members.push_back(agent);
    }
    for (NavMeshAgent* agent : members) Forget(*agent);
    surface.ResetCrowd(surface.crowdCapacity_ * 2);
    for (NavMeshAgent* agent : members) Attach(*agent);
}

void NavigationSystem::Request(NavMeshAgent& agent) {
    agent.requested_ = agent.destination_;
    agent.planned_ = agent.destination_;
    agent.moving_ = true;
    agent.hasPath_ =
        agent.surface_->crowd()->RequestMove(agent.crowdIndex_, Locate(*agent.surface_, agent.destination_));
    if (!agent.hasPath_) agent.moving_ = false;
}

detail::CrowdDestination NavigationSystem::Locate(NavMeshSurface& surface, const glm::vec3& destination) {
    // Agents chasing one target look for the same point in a step, and no
    // surface is rebuilt while the agents are prepared. Matched bit for bit:
    // -0 equals +0 but need not lead to the same point.
    for (const Located& l : located_) {
        if (l.surface == &surface && SameBits(l.destination, destination)) return l.found;
    }
    located_.push_back({&surface, destination, surface.crowd()->Locate(destination, kDestinationReach)});
    return located_.back().found;
}

void NavigationSystem::Prepare(NavMeshAgent& agent) {
    if (agent.destinationChanged_) {
        agent.destinationChanged_ = false;
        if (!agent.moving_ || glm::distance(agent.destination_, agent.requested_) > kRetarget) {
            const bool following = agent.moving_ && agent.surface_ != nullptr;
            agent.moving_ = true;  // also what a later join resumes
            agent.requested_ = agent.destination_;
            // A chased target moves a little every frame: drag the path's end
            // after it rather than plan the whole way again each time.
            if (following && glm::distance(agent.destination_, agent.planned_) <= kReplan &&
                agent.surface_->crowd()->ReachesTarget(agent.crowdIndex_) &&
                agent.surface_->crowd()->MoveTarget(agent.crowdIndex_,
                                                    Locate(*agent.surface_, agent.destination_))) {
                agent.hasPath_ = true;
            } else if (agent.surface_ != nullptr) {
                Request(agent);
            }
        }
    }
    Transform& transform = agent.transform();
    if (agent.surface_ == nullptr) {
        Attach(agent);
        return;
    }
    const glm::vec3 position = transform.position();
    if (glm::distance(position, agent.written_) > kMovedByCode) {
        // Moved by code since the last step: carry on from there.
        if (!agent.surface_->crowd()->Relocate(agent.crowdIndex_, position - kUp * agent.baseOffset)) {
            Detach(agent);
            Attach(agent);
            if (agent.surface_ == nullptr) return;
        }
    }
    if (!(agent.motion() == agent.applied_)) {
        agent.surface_->crowd()->Configure(agent.crowdIndex_, CrowdSettingsOf(agent));
        agent.applied_ = agent.motion();
    }
}

void NavigationSystem::Follow(NavMeshAgent& agent, float dt) {
    const detail::CrowdAgentState state = agent.surface_->crowd()->State(agent.crowdIndex_);
    if (!state.onMesh) {
        // Its ground went away under it: it stands until a surface is near again.
        Detach(agent);
        return;
    }
    Transform& transform = agent.transform();
    const glm::vec3 position = state.position + kUp * agent.baseOffset;
    // Untouched when standing, so systems watching the transform see no change.
    if (glm::distance(position, agent.written_) > 0) transform.SetPosition(position);
    agent.written_ = transform.position();
    agent.velocity_ = state.velocity;

    const glm::vec2 travel(state.velocity.x, state.velocity.z);
    if (agent.updateRotation && agent.angularSpeed > 0 && glm::length(travel) > kTurnSpeed) {
        const glm::vec3 forward = transform.forward();
        glm::vec2 facing(forward.x, forward.z);
        if (glm::length(facing) > 1e-4f) {
            facing = glm::normalize(facing);
            const glm::vec2 heading = glm::normalize(travel);
            // Signed angle about +Y from the facing to the heading.
            const float angle =
                std::atan2(facing.y * heading.x - facing.x * heading.y, glm::dot(facing, heading));
            const float reach = glm::radians(agent.angularSpeed) * dt;
            const float turn = std::clamp(angle, -reach, reach);
            transform.SetRotation(glm::angleAxis(turn, kUp) * transform.rotation());
        }
    }

    if (!agent.moving_) {
        agent.hasPath_ = false;
        return;
    }
    agent.remainingDistance_ = state.remainingDistance;
    if (!state.following) {
        // The crowd gave up on the destination (it left the surface).
        agent.moving_ = false;
        agent.hasPath_ = false;
    } else if (state.remainingDistance <= std::max(agent.stoppingDistance, kArrived)) {
        agent.surface_->crowd()->StopMoving(agent.crowdIndex_);
        agent.moving_ = false;
        agent.hasPath_ = false;
    } else {
        agent.hasPath_ = true;
    }
}

void NavigationSystem::NavigationStep(float dt) {
    if (dt <= 0 || agents_.empty()) return;
    located_.clear();
    for (NavMeshAgent* agent : agents_) Prepare(*agent);
    located_.clear();
    for (NavMeshSurface* surface : surfaces_) {
        if (surface->crowd_) surface->crowd_->Update(dt);
    }
    for (NavMeshAgent* agent : agents_) {
        if (agent->surface_ != nullptr) Follow(*agent, dt);
    }
}

}  // namespace rt

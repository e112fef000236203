/*
 * Keeps an agent's movement requests as member state and enrols the agent with the world's
 * NavigationSystem from enable to disable; no path is computed here.
 */
#include "runtime/navigation/nav_mesh_agent.hpp"

#include "runtime/core/world.hpp"
#include "runtime/navigation/navigation_system.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

// Only stores the target and raises a flag, so moving_, hasPath_ and remainingDistance_ still
// describe the earlier path when this returns.
void NavMeshAgent::SetDestination(const glm::vec3& target) {
    destination_ = target;
    destinationChanged_ = true;
}

void NavMeshAgent::ResetPath() {
    // Withdraws a pending request; destination_ itself keeps its last value.
    destinationChanged_ = false;
    // With no system found the stop is skipped, yet the fields below are still reset.
    if (auto* system = world().FindSystem<NavigationSystem>()) system->Stop(*this);
    moving_ = false;
    hasPath_ = false;
    remainingDistance_ = 0;
}

void NavMeshAgent::OnEnable() { world().System<NavigationSystem>().AddAgent(*this); }

void NavMeshAgent::OnDisable() {
    // A null result means there is no system to leave, so disabling does nothing.
    if (auto* system = world().FindSystem<NavigationSystem>()) system->RemoveAgent(*this);
}

void NavMeshAgent::Declare(Declaration<NavMeshAgent>& d) {
    d.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("updateRotation", &NavMeshAgent::updateRotation);
    d.Operation("ResetPath", &NavMeshAgent::ResetPath);
}

}  // namespace rt

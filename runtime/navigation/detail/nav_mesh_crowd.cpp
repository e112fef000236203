#include "runtime/navigation/detail/nav_mesh_crowd.hpp"

#include <DetourCommon.h>

#include <glm/geometric.hpp>

#include "runtime/navigation/detail/nav_mesh_query.hpp"

namespace rt::detail {

namespace {

// Code may nudge an agent (a push, a snap to a spawn point); beyond this gap
// between where the surface leads and where it was put, it is placed afresh.
constexpr float kRelocateTolerance = 0.05f;
// A path whose end cannot be dragged this close to a moved destination (a
// wall between the old end and the new) is planned anew.
constexpr float kRetargetTolerance = 0.01f;
// How often the avoidance refines the velocities it samples around the best
// one so far: three rounds, what Recast's demo calls good quality.
constexpr unsigned char kAvoidanceRefinements = 3;

}  // namespace

NavMeshCrowd::NavMeshCrowd(dtNavMesh& mesh, NavMeshQuery& query, int capacity, float maxAgentRadius)
    : crowd_(dtAllocCrowd()), query_(query), capacity_(capacity) {
    valid_ = crowd_ && crowd_->init(capacity, maxAgentRadius, &mesh);
    if (valid_) {
        dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(0);
        avoidance.adaptiveDepth = kAvoidanceRefinements;
        crowd_->setObstacleAvoidanceParams(0, &avoidance);
    }
}

dtCrowdAgentParams NavMeshCrowd::ParamsFor(const CrowdAgentSettings& s) const {
    dtCrowdAgentParams p{};
    p.radius = s.radius;
    p.height = s.height;
    p.maxAcceleration = s.acceleration;
    p.maxSpeed = s.speed;
    p.collisionQueryRange = s.radius * 12.0f;
    p.pathOptimizationRange = s.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

int NavMeshCrowd::Add(const glm::vec3& position, const CrowdAgentSettings& settings) {
    if (!valid_ || full()) return -1;
    const dtCrowdAgentParams params = ParamsFor(settings);
    const int index = crowd_->addAgent(&position.x, &params);
    if (index < 0) return -1;
    if (crowd_->getAgent(index)->state == DT_CROWDAGENT_STATE_INVALID) {
        crowd_->removeAgent(index);
        return -1;
    }
    ++count_;
    return index;
}

void NavMeshCrowd::Remove(int index) {
    if (index < 0 || !crowd_->getAgent(index)->active) return;
    crowd_->removeAgent(index);
    --count_;
}

void NavMeshCrowd::Configure(int index, const CrowdAgentSettings& settings) {
    const dtCrowdAgentParams params = ParamsFor(settings);
    crowd_->updateAgentParameters(index, &params);
}

CrowdDestination NavMeshCrowd::Locate(const glm::vec3& destination, const glm::vec3& halfExtents) const {
    CrowdDestination d;
    d.onSurface = query_.Nearest(destination, halfExtents, d.point, &d.ref);
    return d;
}

bool NavMeshCrowd::RequestMove(int index, const CrowdDestination& destination) {
    if (!destination.onSurface) {
        crowd_->resetMoveTarget(index);
        return false;
    }
    return crowd_->requestMoveTarget(index, destination.ref, &destination.point.x);
}

bool NavMeshCrowd::ReachesTarget(int index) const {
    const dtCrowdAgent* agent = crowd_->getAgent(index);
    if (agent == nullptr || !agent->active || agent->state != DT_CROWDAGENT_STATE_WALKING) return false;
    // A partial path or one still being planned has no end that is the target.
    return agent->targetState == DT_CROWDAGENT_TARGET_VALID &&
           agent->corridor.getLastPoly() == agent->targetRef;
}

bool NavMeshCrowd::MoveTarget(int index, const CrowdDestination& destination) {
    if (!ReachesTarget(index) || !destination.onSurface) return false;
    dtCrowdAgent* agent = crowd_->getEditableAgent(index);
    const float* point = &destination.point.x;
    if (!agent->corridor.moveTargetPosition(point, &query_.detour(), &query_.filter())) return false;
    // Keep the crowd's own record of the target in step with the path, as it
    // replans toward that record when the path breaks.
    const float* reached = agent->corridor.getTarget();
    agent->targetRef = agent->corridor.getLastPoly();
    dtVcopy(agent->targetPos, reached);
    return dtVdist2D(reached, point) <= kRetargetTolerance;
}

void NavMeshCrowd::StopMoving(int index) { crowd_->resetMoveTarget(index); }

bool NavMeshCrowd::Relocate(int index, const glm::vec3& position) {
    dtCrowdAgent* agent = crowd_->getEditableAgent(index);
    if (agent == nullptr || !agent->active || agent->state != DT_CROWDAGENT_STATE_WALKING) return false;
    if (!agent->corridor.movePosition(&position.x, &query_.detour(), &query_.filter())) return false;
    const float* reached = agent->corridor.getPos();
    if (dtVdist2D(reached, &position.x) > kRelocateTolerance) return false;
    // The walls around it stay: the crowd gathers them again once the agent
    // is a quarter of its collision range from where they were gathered, by
    // a step or a push alike.
    dtVcopy(agent->npos, reached);
    return true;
}

void NavMeshCrowd::Update(float dt) {
    if (valid_ && count_ > 0) crowd_->update(dt, nullptr);
}

CrowdAgentState NavMeshCrowd::State(int index) const {
    CrowdAgentState s;
    const dtCrowdAgent* agent = crowd_->getAgent(index);
    if (agent == nullptr || !agent->active) return s;
    s.onMesh = agent->state != DT_CROWDAGENT_STATE_INVALID;
    s.position = glm::vec3(agent->npos[0], agent->npos[1], agent->npos[2]);
    s.velocity = glm::vec3(agent->vel[0], agent->vel[1], agent->vel[2]);
    s.following = agent->targetState != DT_CROWDAGENT_TARGET_NONE &&
                  agent->targetState != DT_CROWDAGENT_TARGET_FAILED &&
                  agent->targetState != DT_CROWDAGENT_TARGET_VELOCITY;
    if (!s.following) return s;
    const int n = agent->ncorners;
    if (n > 0 && (agent->cornerFlags[n - 1] & DT_STRAIGHTPATH_END)) {
        // The end is among the next corners.
        glm::vec3 previous = s.position;
        for (int i = 0; i < n; ++i) {
            const glm::vec3 corner(agent->cornerVerts[i * 3], agent->cornerVerts[i * 3 + 1],
                                   agent->cornerVerts[i * 3 + 2]);
            s.remainingDistance += glm::distance(previous, corner);
            previous = corner;
        }
    } else if (agent->targetState == DT_CROWDAGENT_TARGET_VALID) {
        const float* target = agent->corridor.getTarget();
        s.remainingDistance =
            query_.CorridorLength(s.position, glm::vec3(target[0], target[1], target[2]),
                                  agent->corridor.getPath(), agent->corridor.getPathCount());
    } else {
        // Still being planned: the straight line is the best guess.
        s.remainingDistance = glm::distance(
            s.position, glm::vec3(agent->targetPos[0], agent->targetPos[1], agent->targetPos[2]));
    }
    return s;
}

}  // namespace rt::detail

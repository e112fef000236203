#include "runtime/navigation/nav_mesh_surface.hpp"

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>

#include "runtime/core/game_object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/navigation/detail/nav_mesh_crowd.hpp"
#include "runtime/navigation/detail/nav_mesh_query.hpp"
#include "runtime/navigation/detail/tiled_nav_mesh_builder.hpp"
#include "runtime/navigation/nav_mesh_source.hpp"
#include "runtime/navigation/navigation_system.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

namespace {

bool IsUnder(const GameObject& object, const GameObject& ancestor) {
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (o == &ancestor) return true;
    }
    return false;
}

}  // namespace

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

NavMeshBuildSettings NavMeshSurface::settings() const {
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.maxSlope = maxSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.tileSize = tileSize;
    s.minRegionArea = minRegionArea;
    return s;
}

void NavMeshSurface::BuildNavMesh() { Build(false); }
void NavMeshSurface::BuildNavMeshFromScratch() { Build(true); }

void NavMeshSurface::Build(bool fromScratch) {
    NavigationSystem& system = world().System<NavigationSystem>();
    // Entries in use or spare never outnumber the sources; the builder hands
    // its list back in exchange, so both lists get the room.
    sources_.reserve(system.sources().size());
    spareSources_.reserve(system.sources().size());
    size_t count = 0;
    for (const NavMeshSource* source : system.sources()) {
        if (!collectAll && !IsUnder(source->gameObject(), gameObject())) continue;
        if (count == sources_.size()) {
            if (spareSources_.empty()) {
                sources_.emplace_back();
            } else {
                sources_.push_back(std::move(spareSources_.back()));
                spareSources_.pop_back();
            }
        }
        detail::NavMeshBuildSource& entry = sources_[count++];
        entry.id = source;
        source->WorldGeometry(entry.geometry, hullScratch_);
    }
    // Entries out of use keep their buffers for sources that come back.
    while (sources_.size() > count) {
        spareSources_.push_back(std::move(sources_.back()));
        sources_.pop_back();
    }
    if (!builder_) builder_ = std::make_unique<detail::TiledNavMeshBuilder>();
    NavMeshBuildReport report;
    std::string error;
    if (!builder_->Build(settings(), sources_, fromScratch, report, error)) {
        report_ = report;
        log().Warning("NavMeshSurface \"" + gameObject().Path() + "\" not built: " + error +
                      (hasNavMesh() ? "; keeping the previous surface" : "; no surface yet"));
        return;
    }
    report_ = report;
    if (builder_->meshGeneration() != meshGeneration_) {
        // A new mesh object: the agents' places in the old crowd are gone with it.
        system.ForgetAgentsOn(*this);
        crowd_.reset();
        query_ = std::make_unique<detail::NavMeshQuery>(*builder_->mesh());
        meshGeneration_ = builder_->meshGeneration();
    }
}

bool NavMeshSurface::hasNavMesh() const { return query_ != nullptr && query_->valid(); }

bool NavMeshSurface::SamplePosition(const glm::vec3& position, float maxDistance, glm::vec3& hit) const {
    if (!hasNavMesh()) return false;
    glm::vec3 point;
    if (!query_->Nearest(position, glm::vec3(maxDistance), point)) return false;
    if (glm::distance(point, position) > maxDistance) return false;
    hit = point;
    return true;
}

NavMeshPathStatus NavMeshSurface::CalculatePath(const glm::vec3& from, const glm::vec3& to,
                                                std::vector<glm::vec3>& corners) const {
    corners.clear();
    if (!hasNavMesh()) return NavMeshPathStatus::Invalid;
    const float reach = std::max(1.0f, 4.0f * agentRadius);
    return query_->Path(from, to, glm::vec3(reach, std::max(2.0f, agentHeight), reach), corners);
}

detail::NavMeshCrowd* NavMeshSurface::crowd() {
    if (!crowd_ && hasNavMesh()) ResetCrowd(crowdCapacity_);
    return crowd_.get();
}

void NavMeshSurface::ResetCrowd(int capacity) {
    crowd_.reset();
    if (!hasNavMesh()) return;
    crowdCapacity_ = capacity;
    crowd_ = std::make_unique<detail::NavMeshCrowd>(*builder_->mesh(), *query_, capacity,
                                                    std::max(1.0f, 2.0f * agentRadius));
}

void NavMeshSurface::OnEnable() { world().System<NavigationSystem>().AddSurface(*this); }

void NavMeshSurface::OnDisable() {
    if (auto* system = world().FindSystem<NavigationSystem>()) system->RemoveSurface(*this);
}

void NavMeshSurface::Start() {
    if (buildOnStart) BuildNavMesh();
}

void NavMeshSurface::Declare(Declaration<NavMeshSurface>& d) {
    d.Field("agentRadius", &NavMeshSurface::agentRadius)
        .Field("agentHeight", &NavMeshSurface::agentHeight)
        .Field("agentClimb", &NavMeshSurface::agentClimb)
        .Field("maxSlope", &NavMeshSurface::maxSlope)
        .Field("cellSize", &NavMeshSurface::cellSize)
        .Field("cellHeight", &NavMeshSurface::cellHeight)
        .Field("tileSize", &NavMeshSurface::tileSize)
        .Field("minRegionArea", &NavMeshSurface::minRegionArea)
        .Field("collectAll", &NavMeshSurface::collectAll)
        .Field("buildOnStart", &NavMeshSurface::buildOnStart);
    d.Operation("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
}

}  // namespace rt

#include "runtime/navigation/nav_mesh_surface.hpp"
#include "runtime/platform/log.hpp"

#include <algorithm>
#include <exception>
#include <glm/geometric.hpp>
#include <string>
#include <thread>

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

// Threads that build a surface's first tiles, at most.
constexpr unsigned kBackgroundThreads = 4;

bool IsUnder(const GameObject& object, const GameObject& ancestor) {
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (o == &ancestor) return true;
    }
    return false;
}

}  // namespace

struct NavMeshSurface::PendingBuild {
    std::string path;
    bool built = false;
    NavMeshBuildReport report;
    std::string error;
    std::exception_ptr failure;
    std::jthread worker;  // last, so it is joined before the results above go
};

NavMeshSurface::NavMeshSurface() = default;

NavMeshSurface::~NavMeshSurface() {
    // Disabling settles a build; should it not have, the worker still has to
    // be done with the builder before that goes.
    pending_.reset();
}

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
    Settle();
    GatherSources();
    NavMeshBuildReport report;
    std::string error;
    const bool built = builder_->Build(settings(), sources_, fromScratch, report, error);
    Install(built, report, error, built ? std::string() : gameObject().Path());
}

void NavMeshSurface::GatherSources() {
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
    // Made here, on the calling thread: it installs the process-wide heap.
    if (!builder_) builder_ = std::make_unique<detail::TiledNavMeshBuilder>();
}

void NavMeshSurface::BuildInBackground() {
    GatherSources();
    auto pending = std::make_unique<PendingBuild>();
    // The warning names the object as it was when the build began.
    pending->path = gameObject().Path();
    PendingBuild& job = *pending;
    detail::TiledNavMeshBuilder& builder = *builder_;
    std::vector<detail::NavMeshBuildSource>& sources = sources_;
    // Off the frame's path, the tiles may as well be built side by side, on
    // every core but the one the frames run on.
    const unsigned cores = std::thread::hardware_concurrency();
    const int threads = static_cast<int>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kBackgroundThreads));
    auto build = [&job, &builder, &sources, settings = settings()](int buildThreads) {
        try {
            job.built = builder.Build(settings, sources, false, job.report, job.error, buildThreads);
        } catch (...) {
            job.failure = std::current_exception();
        }
    };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // No threads on the web build: built now, on one thread, and settled as
    // usual. The tiles come out the same however many threads build them.
    static_cast<void>(threads);
    build(1);
#else
    job.worker = std::jthread(build, threads);
#endif
    pending_ = std::move(pending);
}

void NavMeshSurface::Settle() const {
    if (!pending_) return;
    const std::unique_ptr<PendingBuild> job = std::move(pending_);
    if (job->worker.joinable()) job->worker.join();
    if (job->failure) std::rethrow_exception(job->failure);
    // Completes what Start began; a const caller sees nothing but that result.
    const_cast<NavMeshSurface*>(this)->Install(job->built, job->report, job->error, job->path);
}

void NavMeshSurface::Install(bool built, const NavMeshBuildReport& report, const std::string& error,
                             const std::string& path) {
    report_ = report;
    if (!built) {
        log().Warning("NavMeshSurface \"" + path + "\" not built: " + error +
                      (hasNavMesh() ? "; keeping the previous surface" : "; no surface yet"));
        return;
    }
    if (builder_->meshGeneration() != meshGeneration_) {
        // A new mesh object: the agents' places in the old crowd are gone with it.
        if (auto* system = world().FindSystem<NavigationSystem>()) system->ForgetAgentsOn(*this);
        crowd_.reset();
        query_ = std::make_unique<detail::NavMeshQuery>(*builder_->mesh());
        meshGeneration_ = builder_->meshGeneration();
    }
}

const NavMeshBuildReport& NavMeshSurface::lastBuild() const {
    Settle();
    return report_;
}

detail::NavMeshQuery* NavMeshSurface::query() const {
    Settle();
    return query_.get();
}

bool NavMeshSurface::hasNavMesh() const {
    Settle();
    return query_ != nullptr && query_->valid();
}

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
    // While the world is whole: the result's warning, if any, still reaches the log.
    Settle();
    if (auto* system = world().FindSystem<NavigationSystem>()) system->RemoveSurface(*this);
}

void NavMeshSurface::Start() {
    if (!buildOnStart) return;
    // Only a first build goes to the worker: a later one would change the
    // mesh under the crowd stepping on it.
    if (builder_) {
        BuildNavMesh();
    } else {
        BuildInBackground();
    }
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

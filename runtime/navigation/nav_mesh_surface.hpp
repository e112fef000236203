#pragma once
// A walkable surface built at run time from the NavMeshSources under this
// object (or every source in the scene with `collectAll`). Built at start and
// again on request; a rebuild redoes only the tiles that the moved, added or
// removed sources touch, so it can run every frame while the ground animates.
// Agents keep walking across rebuilds. A failed build logs a warning and keeps
// the previous surface.
//
// The first build, at start, runs on a worker thread: nothing walks on an arena
// until its battle, so the level's first frames need not pay for it. Every read
// of the surface, every later build and its removal wait for that build and put
// its result in place first, so callers see it as if it had been built at start.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/navigation/nav_mesh_build_report.hpp"
#include "runtime/navigation/nav_mesh_build_settings.hpp"
#include "runtime/navigation/nav_mesh_path_status.hpp"

namespace rt {

namespace detail {
class TiledNavMeshBuilder;
class NavMeshQuery;
class NavMeshCrowd;
struct NavMeshBuildSource;
}  // namespace detail

class NavMeshSurface : public Component {
  public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float maxSlope = 45.0f;
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    int tileSize = 32;
    float minRegionArea = 2.0f;
    bool collectAll = false;
    bool buildOnStart = true;

    NavMeshSurface();
    ~NavMeshSurface() override;

    // Brings the surface up to date with its sources.
    void BuildNavMesh();
    // The same, forgetting everything kept from earlier builds first.
    void BuildNavMeshFromScratch();

    // Returns once a build running in the background is in place (every read
    // does this itself; for callers that time the build or want its warning now).
    void AwaitBuild() { Settle(); }

    bool hasNavMesh() const;
    const NavMeshBuildReport& lastBuild() const;
    NavMeshBuildSettings settings() const;

    // The surface point nearest to `position`, if one lies within `maxDistance`.
    bool SamplePosition(const glm::vec3& position, float maxDistance, glm::vec3& hit) const;
    // The corners of the shortest walk from `from` to `to`, both ends included.
    NavMeshPathStatus CalculatePath(const glm::vec3& from, const glm::vec3& to,
                                    std::vector<glm::vec3>& corners) const;

    static void Declare(Declaration<NavMeshSurface>& d);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

  private:
    friend class NavigationSystem;
    struct PendingBuild;

    void Build(bool fromScratch);
    // Hands the builder this surface's sources as they stand now.
    void GatherSources();
    // Starts the build of the gathered sources on a worker thread.
    void BuildInBackground();
    // Waits for a background build and puts its result in place.
    void Settle() const;
    void Install(bool built, const NavMeshBuildReport& report, const std::string& error,
                 const std::string& path);
    detail::NavMeshQuery* query() const;
    detail::NavMeshCrowd* crowd();  // made on first use
    void ResetCrowd(int capacity);

    std::unique_ptr<detail::TiledNavMeshBuilder> builder_;
    std::unique_ptr<detail::NavMeshQuery> query_;
    std::unique_ptr<detail::NavMeshCrowd> crowd_;
    int crowdCapacity_ = 16;
    uint64_t meshGeneration_ = 0;
    NavMeshBuildReport report_;
    // Rebuilt every frame in a battle: the sources of the build before last
    // (handed back by the builder) and a hull buffer, reused.
    std::vector<detail::NavMeshBuildSource> sources_;
    std::vector<detail::NavMeshBuildSource> spareSources_;
    std::vector<glm::vec2> hullScratch_;
    // The worker and its results while the build runs; the builder and the
    // source lists above are its alone until then.
    mutable std::unique_ptr<PendingBuild> pending_;
};

}  // namespace rt

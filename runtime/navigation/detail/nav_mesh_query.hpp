#pragma once
// Point and path queries on one navigation mesh.
//
// Internal to runtime/navigation: this header names Detour types.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "runtime/navigation/nav_mesh_path_status.hpp"

namespace rt::detail {

class NavMeshQuery {
  public:
    explicit NavMeshQuery(const dtNavMesh& mesh);
    NavMeshQuery(const NavMeshQuery&) = delete;
    NavMeshQuery& operator=(const NavMeshQuery&) = delete;

    bool valid() const { return valid_; }
    // The surface point nearest to `position` within the box of `halfExtents`.
    bool Nearest(const glm::vec3& position, const glm::vec3& halfExtents, glm::vec3& point,
                 dtPolyRef* ref = nullptr) const;
    // Corners of the path from `from` to `to`, both ends included.
    NavMeshPathStatus Path(const glm::vec3& from, const glm::vec3& to, const glm::vec3& halfExtents,
                           std::vector<glm::vec3>& corners) const;
    // Length of the straight path from `from` along the polygon corridor to `to`.
    float CorridorLength(const glm::vec3& from, const glm::vec3& to, const dtPolyRef* path, int count) const;

    dtNavMeshQuery& detour() const { return *query_; }
    const dtQueryFilter& filter() const { return filter_; }

  private:
    // Nearest's answer when a polygon lies right under the point, found from
    // the point's column alone; false when the whole box must be searched.
    bool NearestUnder(const glm::vec3& position, const glm::vec3& halfExtents, dtPolyRef& found,
                      float* nearest) const;

    struct Deleter {
        void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    };
    std::unique_ptr<dtNavMeshQuery, Deleter> query_;
    dtQueryFilter filter_;
    bool valid_ = false;
    // A path query's polygons and corners, kept so that queries every frame allocate nothing.
    mutable std::vector<dtPolyRef> pathScratch_;
    mutable std::vector<float> cornerScratch_;
};

}  // namespace rt::detail

#include "runtime/navigation/detail/nav_mesh_query.hpp"

#include <cmath>
#include <glm/geometric.hpp>

namespace rt::detail {

namespace {

constexpr int kMaxNodes = 4096;
constexpr int kMaxPath = 512;
constexpr int kMaxCorners = 256;

}  // namespace

NavMeshQuery::NavMeshQuery(const dtNavMesh& mesh) : query_(dtAllocNavMeshQuery()) {
    valid_ = query_ && dtStatusSucceed(query_->init(&mesh, kMaxNodes));
}

bool NavMeshQuery::Nearest(const glm::vec3& position, const glm::vec3& halfExtents, glm::vec3& point,
                           dtPolyRef* ref) const {
    if (!valid_) return false;
    dtPolyRef found = 0;
    float nearest[3];
    if (!NearestUnder(position, halfExtents, found, nearest) &&
        (dtStatusFailed(query_->findNearestPoly(&position.x, &halfExtents.x, &filter_, &found, nearest)) ||
         found == 0))
        return false;
    point = glm::vec3(nearest[0], nearest[1], nearest[2]);
    if (ref != nullptr) *ref = found;
    return true;
}

bool NavMeshQuery::NearestUnder(const glm::vec3& position, const glm::vec3& halfExtents, dtPolyRef& found,
                                float* nearest) const {
    // Detour ranks a polygon right under (or over) the point, within climbing
    // height of it, ahead of every other, and keeps the first such one it
    // meets. All of them lie across the point's own column, and a query of a
    // thin column meets them in the same order as one of the whole box, so
    // when the column has one, it is the box's answer.
    // The column is a little wide so that a point on a tile's edge sees both
    // tiles.
    constexpr float kColumn = 0.01f;
    if (!(halfExtents.x >= kColumn && halfExtents.z >= kColumn)) return false;
    const glm::vec3 column(kColumn, halfExtents.y, kColumn);
    bool over = false;
    dtPolyRef under = 0;
    float point[3];
    if (dtStatusFailed(query_->findNearestPoly(&position.x, &column.x, &filter_, &under, point, &over)) ||
        under == 0 || !over)
        return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    query_->getAttachedNavMesh()->getTileAndPolyByRefUnsafe(under, &tile, &poly);
    // As Detour weighs it: no height to climb beyond the tile's climb.
    const float beyondClimb = std::abs(position.y - point[1]) - tile->header->walkableClimb;
    if (beyondClimb > 0) return false;
    found = under;
    nearest[0] = point[0];
    nearest[1] = point[1];
    nearest[2] = point[2];
    return true;
}

NavMeshPathStatus NavMeshQuery::Path(const glm::vec3& from, const glm::vec3& to, const glm::vec3& halfExtents,
                                     std::vector<glm::vec3>& corners) const {
    corners.clear();
    glm::vec3 start, end;
    dtPolyRef startRef = 0, endRef = 0;
    if (!Nearest(from, halfExtents, start, &startRef) || !Nearest(to, halfExtents, end, &endRef))
        return NavMeshPathStatus::Invalid;
    std::vector<dtPolyRef>& path = pathScratch_;
    path.resize(kMaxPath);
    int count = 0;
    const dtStatus status =
        query_->findPath(startRef, endRef, &start.x, &end.x, &filter_, path.data(), &count, kMaxPath);
    if (dtStatusFailed(status) || count == 0) return NavMeshPathStatus::Invalid;
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || path[count - 1] != endRef;
    if (partial) {
        // Head for the reachable point nearest to the destination.
        float closest[3];
        if (dtStatusSucceed(query_->closestPointOnPoly(path[count - 1], &end.x, closest, nullptr)))
            end = glm::vec3(closest[0], closest[1], closest[2]);
    }
    std::vector<float>& straight = cornerScratch_;
    straight.resize(kMaxCorners * 3);
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(&start.x, &end.x, path.data(), count, straight.data(),
                                                nullptr, nullptr, &n, kMaxCorners)))
        return NavMeshPathStatus::Invalid;
    for (int i = 0; i < n; ++i)
        corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
}

float NavMeshQuery::CorridorLength(const glm::vec3& from, const glm::vec3& to, const dtPolyRef* path,
                                   int count) const {
    if (!valid_ || count <= 0) return glm::distance(from, to);
    float straight[kMaxCorners * 3];
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(&from.x, &to.x, path, count, straight, nullptr, nullptr, &n,
                                                kMaxCorners)) ||
        n == 0)
        return glm::distance(from, to);
    float length = 0;
    glm::vec3 previous = from;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 corner(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
        length += glm::distance(previous, corner);
        previous = corner;
    }
    return length;
}

}  // namespace rt::detail

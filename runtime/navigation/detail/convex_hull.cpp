/*
 * Builds convex outlines and widens them. The outline comes from sorting the points and walking
 * them forwards for the lower side and backwards for the upper; widening puts an octagon around
 * each corner and takes the outline of all those points. The overloads that return a vector wrap
 * the ones that reuse the caller's memory.
 */
#include "runtime/navigation/detail/convex_hull.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace rt::detail {

namespace {

// Positive when o, a, b turn left: (0,0), (1,0), (1,1) gives 1. Zero means they lie on one line.
float Cross(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Cosine and sine of each swept corner's angle, worked out once.
const std::array<glm::vec2, kGrowSides>& OctagonCorners() {
    static const std::array<glm::vec2, kGrowSides> corners = [] {
        constexpr int kSides = static_cast<int>(kGrowSides);
        std::array<glm::vec2, kGrowSides> c{};
        for (int i = 0; i < kSides; ++i) {
            // The half step puts corners at 22.5, 67.5 degrees and so on, so the octagon's flat
            // sides face the axes.
            const float a = 6.28318530718f * (static_cast<float>(i) + 0.5f) / kSides;
            c[static_cast<std::size_t>(i)] = glm::vec2(std::cos(a), std::sin(a));
        }
        return c;
    }();
    return corners;
}

}  // namespace

void ConvexHull(std::vector<glm::vec2>& points, std::vector<glm::vec2>& hull) {
    // Andrew's monotone chain.
    std::sort(points.begin(), points.end(),
              [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) {
        hull.assign(points.begin(), points.end());
        return;
    }
    hull.resize(HullCapacity(points.size()));
    size_t k = 0;
    for (const glm::vec2& p : points) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    // Keeps the way back from removing the last point of the lower side.
    const size_t lower = k + 1;
    for (size_t i = points.size() - 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The walk back ends on the starting point, so the repeat is dropped. Points all on one line
    // leave just the two ends.
    hull.resize(k - 1);
}

std::vector<glm::vec2> ConvexHull(std::vector<glm::vec2> points) {
    std::vector<glm::vec2> hull;
    ConvexHull(points, hull);
    return hull;
}

void GrowConvexHull(const std::vector<glm::vec2>& hull, float distance, std::vector<glm::vec2>& scratch,
                    std::vector<glm::vec2>& grown) {
    if (distance <= 0) {
        grown.assign(hull.begin(), hull.end());
        return;
    }
    // An octagon circumscribing the circle, so no side comes closer than `distance`.
    constexpr int kSides = static_cast<int>(kGrowSides);
    // For distance 10 the corners lie about 10.82 out.
    const float reach = distance / std::cos(3.14159265f / kSides);
    const std::array<glm::vec2, kGrowSides>& corners = OctagonCorners();
    // Cleared before hull is read, so scratch must not be the same vector as hull.
    scratch.clear();
    scratch.reserve(hull.size() * kSides);
    for (const glm::vec2& p : hull) {
        for (const glm::vec2& c : corners) scratch.emplace_back(p.x + reach * c.x, p.y + reach * c.y);
    }
    ConvexHull(scratch, grown);
}

std::vector<glm::vec2> GrowConvexHull(const std::vector<glm::vec2>& hull, float distance) {
    std::vector<glm::vec2> scratch, grown;
    GrowConvexHull(hull, distance, scratch, grown);
    return grown;
}

}  // namespace rt::detail

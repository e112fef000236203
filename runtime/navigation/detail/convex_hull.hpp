#pragma once
// Convex outline of points in a plane: obstacle footprints and their
// widening by the agent radius.
#include <cstddef>
#include <glm/vec2.hpp>
#include <vector>

namespace rt::detail {

// Points swept around each corner when a hull grows.
inline constexpr std::size_t kGrowSides = 8;
// What ConvexHull needs of `hull` for `points` points (it works in twice the room).
constexpr std::size_t HullCapacity(std::size_t points) { return points * 2; }

// Counter-clockwise, without repeated or collinear points.
std::vector<glm::vec2> ConvexHull(std::vector<glm::vec2> points);
// The same into `hull`, reusing its memory; `points` is reordered.
void ConvexHull(std::vector<glm::vec2>& points, std::vector<glm::vec2>& hull);

// The hull of `hull` grown outwards by at least `distance` everywhere (an
// octagon swept around it).
std::vector<glm::vec2> GrowConvexHull(const std::vector<glm::vec2>& hull, float distance);
// The same into `grown`, with `scratch` for the swept points (both reused).
void GrowConvexHull(const std::vector<glm::vec2>& hull, float distance, std::vector<glm::vec2>& scratch,
                    std::vector<glm::vec2>& grown);

}  // namespace rt::detail

#pragma once
// A small arena for navigation tests: a surface object whose children are the
// ground and obstacle sources, and agents as separate objects.
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "runtime/core/world.hpp"
#include "runtime/navigation/nav_mesh_agent.hpp"
#include "runtime/navigation/nav_mesh_source.hpp"
#include "runtime/navigation/nav_mesh_surface.hpp"
#include "tests/support/test_world.hpp"

namespace hm_test {

struct NavigationScene {
    TestWorld tw;
    rt::GameObject& arena = tw->CreateObject("Arena");
    rt::NavMeshSurface& surface = *arena.AddComponent<rt::NavMeshSurface>();

    rt::NavMeshSource& Box(const std::string& name, const glm::vec3& centre, const glm::vec3& size,
                           rt::NavMeshSourceKind kind, rt::GameObject* parent) {
        rt::GameObject& o = tw->CreateObject(name, parent ? &parent->transform() : nullptr);
        o.transform().SetPosition(centre);
        auto& source = *o.AddComponent<rt::NavMeshSource>();
        source.size = size;
        source.kind = kind;
        return source;
    }
    // Ground whose top is at `top`, centred on (x, z).
    rt::NavMeshSource& Ground(float x, float z, float sizeX, float sizeZ, float top = 0.0f,
                              rt::GameObject* parent = nullptr) {
        return Box("Ground", {x, top - 0.5f, z}, {sizeX, 1.0f, sizeZ}, rt::NavMeshSourceKind::Walkable,
                   parent ? parent : &arena);
    }
    // An obstacle standing on ground at y = 0.
    rt::NavMeshSource& Obstacle(float x, float z, float sizeX, float sizeZ, float height = 2.0f) {
        return Box("Obstacle", {x, height * 0.5f, z}, {sizeX, height, sizeZ}, rt::NavMeshSourceKind::Obstacle,
                   &arena);
    }
    rt::NavMeshAgent& Agent(const glm::vec3& at) {
        rt::GameObject& o = tw->CreateObject("Agent");
        o.transform().SetPosition(at);
        return *o.AddComponent<rt::NavMeshAgent>();
    }
    std::vector<glm::vec3> Path(const glm::vec3& from, const glm::vec3& to,
                                rt::NavMeshPathStatus expected = rt::NavMeshPathStatus::Complete) {
        std::vector<glm::vec3> corners;
        const rt::NavMeshPathStatus status = surface.CalculatePath(from, to, corners);
        EXPECT_EQ(status, expected);
        return corners;
    }
};

inline float Length(const std::vector<glm::vec3>& corners) {
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    return length;
}

// Whether the segment a-b passes through the x/z rectangle of a box source.
inline bool Crosses(const glm::vec3& a, const glm::vec3& b, const rt::NavMeshSource& box) {
    const glm::vec3 c = box.transform().position();
    const glm::vec2 lo(c.x - box.size.x * 0.5f, c.z - box.size.z * 0.5f);
    const glm::vec2 hi(c.x + box.size.x * 0.5f, c.z + box.size.z * 0.5f);
    for (int i = 0; i <= 100; ++i) {
        const glm::vec3 p = a + (b - a) * (static_cast<float>(i) / 100.0f);
        if (p.x > lo.x && p.x < hi.x && p.z > lo.y && p.z < hi.y) return true;
    }
    return false;
}

// How far a point is outside the x/z rectangle of a box source (0 inside).
inline float Clearance(const glm::vec3& p, const rt::NavMeshSource& box) {
    const glm::vec3 c = box.transform().position();
    const float dx = std::max(0.0f, std::abs(p.x - c.x) - box.size.x * 0.5f);
    const float dz = std::max(0.0f, std::abs(p.z - c.z) - box.size.z * 0.5f);
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace hm_test

// The arena and its props.
#include <cmath>
#include <cstdint>

#include "app/desktop/model/mesh_builder.hpp"
#include "app/desktop/model/mesh_recipes.hpp"

namespace hm_desktop::recipes {

namespace {

// Parts a little lighter or darker than the material colour, for detail.
const Paint kLighter{{1.0f, 1.0f, 1.0f}, 0.75f};
const Paint kDarker = Shaded(0.7f, 0.7f, 0.7f);

}  // namespace

// The plain box shows through as dark joints between the tiles.
MeshData ArenaFloor() {
    // A unit cube (it is fitted to the floor's collider) with a tiled top.
    MeshBuilder b;
    b.SetPaint(kDarker);
    b.Box({0, 0, 0}, {1, 1, 1});
    constexpr int kTiles = 8;
    for (int i = 0; i < kTiles; ++i) {
        for (int j = 0; j < kTiles; ++j) {
            b.SetPaint((i + j) % 2 == 0 ? kTeam : Paint{{1.0f, 1.0f, 1.0f}, 0.85f});
            // Tile centres run from -0.4375 for index 0 to 0.4375 for index 7, in steps of 0.125.
            const float x = -0.5f + (static_cast<float>(i) + 0.5f) / kTiles;
            const float z = -0.5f + (static_cast<float>(j) + 0.5f) / kTiles;
            // Each tile covers 98 percent of its cell, leaving the joints, and rises 0.002 above
            // the box top so the two surfaces do not flicker against each other.
            b.Box({x, 0.5f, z}, {0.98f / kTiles, 0.004f, 0.98f / kTiles});
        }
    }
    return b.Build();
}

// The body spans y from -0.5 to 0.4 and the coping from 0.4 to 0.5, so together they fill a height
// of one unit. The coping overhangs by 0.01 on each side.
MeshData ArenaWall() {
    MeshBuilder b;
    b.SetPaint(kTeam);
    b.Box({0, -0.05f, 0}, {1, 0.9f, 1});
    b.SetPaint(kLighter);  // a pale coping
    b.Box({0, 0.45f, 0}, {1.02f, 0.1f, 1.02f});
    return b.Build();
}

MeshData ArenaFog() {
    // Banks of cloud over the arena floor, laid out by a fixed pattern.
    MeshBuilder b;
    b.SetPaint(kTeam);
    // The fixed seed gives the same banks on every build. Adding, removing or reordering a call to
    // next changes the banks that follow.
    uint32_t state = 12345u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1, which a
        // float holds exactly. The multiplication above wraps at 32 bits, as unsigned arithmetic
        // is defined to.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 40; ++i) {
        // Centres fall within 14 units of the middle on x and z, and between 0.4 and 2.6 in
        // height. Braced lists evaluate left to right, so the draws keep their order.
        const glm::vec3 at{-14.0f + 28.0f * next(), 0.4f + 2.2f * next(), -14.0f + 28.0f * next()};
        const float size = 3.0f + 3.0f * next();
        b.Sphere(at, {size, 0.6f + 0.8f * next(), size * (0.7f + 0.5f * next())}, 3, 7);
    }
    return b.Build();
}

MeshData GroundLimitRing() {
    MeshBuilder b;
    b.SetPaint(kTeam);
    b.PrismRing(48, 12.5f, 13.0f, 0.0f, 0.04f);
    return b.Build();
}

MeshData Barrel() {
    MeshBuilder b;
    b.SetPaint(kTeam);
    b.Prism(12, 0.55f, 0.55f, 0.0f, 1.2f);
    b.SetPaint(Fixed(0.3f, 0.3f, 0.32f));
    // The hoops start inside the 0.55 wall and stand 0.03 out of it, so no gap shows behind them.
    b.PrismRing(12, 0.5f, 0.58f, 0.24f, 0.32f);
    b.PrismRing(12, 0.5f, 0.58f, 0.88f, 0.96f);
    b.Prism(12, 0.46f, 0.46f, 1.2f, 1.23f);
    b.SetPaint(Fixed(1.0f, 0.85f, 0.1f));  // a warning mark on each side
    // Each mark spans 0.542 to 0.562 from the axis, so its outer face clears the wall.
    for (float z : {0.552f, -0.552f}) b.Box({0, 0.6f, z}, {0.32f, 0.32f, 0.02f});
    return b.Build();
}

// Foot, stem and cup are stacked with meeting heights (0.32, then 0.95, then 1.85); moving one
// means moving those above it.
MeshData Trophy() {
    MeshBuilder b;
    b.SetPaint(Fixed(0.25f, 0.18f, 0.12f));
    b.Prism(8, 0.62f, 0.52f, 0.0f, 0.32f, 22.5f);
    b.SetPaint(kTeam);
    b.Prism(8, 0.16f, 0.12f, 0.32f, 0.95f);
    b.Prism(10, 0.24f, 0.66f, 0.95f, 1.85f);
    b.Torus({0, 1.85f, 0}, 0.64f, 0.05f, 14, 4);
    b.SetPlacement(AtRotated({0.68f, 1.42f, 0}, {90, 0, 0}));
    b.Torus({0, 0, 0}, 0.22f, 0.05f, 10, 4);
    b.SetPlacement(AtRotated({-0.68f, 1.42f, 0}, {90, 0, 0}));
    b.Torus({0, 0, 0}, 0.22f, 0.05f, 10, 4);
    // Placement stays in force until changed, so without this the ball on top would be placed
    // relative to the left handle.
    b.ResetPlacement();
    b.Sphere({0, 2.08f, 0}, {0.14f, 0.14f, 0.14f}, 3, 6);
    return b.Build();
}

MeshData FlagPole() {
    MeshBuilder b;
    b.SetPaint(Shaded(0.7f, 0.72f, 0.75f));
    b.Prism(8, 0.26f, 0.2f, 0.0f, 0.12f);
    b.Prism(8, 0.06f, 0.05f, 0.12f, 3.2f);
    b.SetPaint(Fixed(1.0f, 0.82f, 0.25f));
    b.Sphere({0, 3.26f, 0}, {0.1f, 0.1f, 0.1f}, 3, 6);
    return b.Build();
}

MeshData FlagCloth() {
    // A rippled sheet hanging from the pole (its left edge at x = -0.55).
    MeshBuilder b;
    b.SetPaint(kTeam);
    constexpr int kColumns = 8;
    constexpr float kWidth = 1.1f, kHeight = 0.76f;
    // The factor x + 0.55 is 0 at the pole and 1.1 at the free edge, so the cloth stays attached
    // and ripples more the further out it goes. FlagPose pivots on the same edge, so a new width
    // must be matched there.
    auto ripple = [](float x) { return 0.07f * std::sin(x * 6.0f) * (x + 0.55f); };
    for (int c = 0; c < kColumns; ++c) {
        const float x0 = -kWidth * 0.5f + kWidth * static_cast<float>(c) / kColumns;
        const float x1 = x0 + kWidth / kColumns;
        b.Quad({x0, -kHeight * 0.5f, ripple(x0)}, {x1, -kHeight * 0.5f, ripple(x1)},
               {x1, kHeight * 0.5f, ripple(x1)}, {x0, kHeight * 0.5f, ripple(x0)});
    }
    return b.Build();
}

MeshData SurrenderFlag() {
    MeshBuilder b;
    b.SetPaint(Fixed(0.45f, 0.32f, 0.2f));
    b.Box({0, 0.6f, 0}, {0.05f, 1.2f, 0.05f});
    b.SetPaint(Shaded(0.97f, 0.97f, 0.97f));
    b.Quad({0.03f, 0.85f, 0}, {0.55f, 0.9f, 0.04f}, {0.55f, 1.2f, 0.04f}, {0.03f, 1.2f, 0});
    return b.Build();
}

MeshData Coin() {
    MeshBuilder b;
    b.SetPlacement(AtRotated({0, 0, 0}, {90, 0, 0}));
    b.SetPaint(kTeam);
    b.Prism(16, 0.36f, 0.36f, -0.05f, 0.05f);
    b.SetPaint(kDarker);
    // The ring is thicker than the coin and stands 0.015 proud of both faces.
    b.PrismRing(16, 0.22f, 0.28f, -0.065f, 0.065f);
    return b.Build();
}

MeshData DeathMark() {
    MeshBuilder b;
    b.SetPaint(kTeam);
    b.SetPlacement(AtRotated({0, 0, 0}, {0, 0, 45}));
    b.Box({0, 0, 0}, {0.95f, 0.22f, 0.22f});
    // This replaces the first turn rather than adding to it, so the bars cross at right angles.
    b.SetPlacement(AtRotated({0, 0, 0}, {0, 0, -45}));
    b.Box({0, 0, 0}, {0.95f, 0.22f, 0.22f});
    return b.Build();
}

}  // namespace hm_desktop::recipes

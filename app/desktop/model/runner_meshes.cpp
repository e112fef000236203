// The track and what stands on it: platforms, obstacles, gates, the finish.
#include "app/desktop/model/mesh_builder.hpp"
#include "app/desktop/model/mesh_recipes.hpp"

namespace hm_desktop::recipes {

namespace {

constexpr float kHexRadius = 1.5f;  // the platforms' colliders
constexpr float kHexTop = 0.5f;     // where a runner platform's soldier stands

}  // namespace

MeshData HexPrism() {
    MeshBuilder b;
    b.SetPaint(Shaded(0.62f, 0.62f, 0.62f));  // darker skirt under the colour
    b.Prism(6, kHexRadius * 0.9f, kHexRadius, 0.0f, 0.12f, 30);
    b.SetPaint(kTeam);
    b.Prism(6, kHexRadius, kHexRadius, 0.12f, kHexTop - 0.1f, 30);
    b.Prism(6, kHexRadius, kHexRadius - 0.12f, kHexTop - 0.1f, kHexTop, 30);
    b.SetPaint(Paint{{1.0f, 1.0f, 1.0f}, 0.72f});  // a lighter inlay on top
    b.Prism(6, kHexRadius * 0.62f, kHexRadius * 0.6f, kHexTop, kHexTop + 0.02f, 30);
    return b.Build();
}

MeshData HexFrame() {
    MeshBuilder b;
    b.SetPaint(kTeam);
    b.PrismRing(6, kHexRadius - 0.25f, kHexRadius, 0.0f, kHexTop, 30);
    return b.Build();
}

MeshData ObstacleBlock() {
    MeshBuilder b;
    b.SetPaint(kTeam);
    b.Box({0, 0.75f, 0}, {2.5f, 1.5f, 0.6f});
    // Hazard stripes across both faces.
    b.SetPaint(Fixed(0.1f, 0.1f, 0.1f));
    for (int i = 0; i < 6; ++i) {
        const float x = -1.05f + 0.42f * static_cast<float>(i);
        b.SetPlacement(AtRotated({x, 1.15f, 0.305f}, {0, 0, 35}));
        b.Box({0, 0, 0}, {0.16f, 0.62f, 0.01f});
        b.SetPlacement(AtRotated({x, 1.15f, -0.305f}, {0, 0, 35}));
        b.Box({0, 0, 0}, {0.16f, 0.62f, 0.01f});
    }
    return b.Build();
}

MeshData GateFrame() {
    MeshBuilder b;
    b.SetPaint(Paint{{1.0f, 1.0f, 1.0f}, 0.35f});  // pale posts, tinted a little by the glass
    b.Box({-7.0f, 2.0f, 0}, {0.4f, 4.0f, 0.4f});
    b.Box({7.0f, 2.0f, 0}, {0.4f, 4.0f, 0.4f});
    b.Box({0, 4.1f, 0}, {14.4f, 0.4f, 0.4f});
    b.SetPaint(kTeam);
    b.Box({0, 2.0f, 0}, {13.6f, 3.8f, 0.06f});
    return b.Build();
}

MeshData Track() {
    // A unit cube with lane marks along its top; the scene scales it to the track.
    MeshBuilder b;
    b.SetPaint(kTeam);
    b.Box({0, 0, 0}, {1, 1, 1});
    b.SetPaint(Paint{{1.0f, 1.0f, 1.0f}, 0.35f});
    b.Box({-0.46f, 0.502f, 0}, {0.025f, 0.004f, 1});
    b.Box({0.46f, 0.502f, 0}, {0.025f, 0.004f, 1});
    b.SetPaint(Paint{{1.0f, 1.0f, 1.0f}, 0.5f});
    for (int i = 0; i < 40; ++i)  // dashes down the middle
        b.Box({0, 0.502f, -0.5f + (static_cast<float>(i) + 0.25f) / 40.0f}, {0.012f, 0.004f, 0.0125f});
    return b.Build();
}

MeshData FinishLine() {
    MeshBuilder b;
    constexpr int kColumns = 10, kRows = 2;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const bool white = (r + c) % 2 == 0;
            b.SetPaint(white ? Fixed(0.95f, 0.95f, 0.95f) : Fixed(0.08f, 0.08f, 0.08f));
            const float x = -0.5f + (static_cast<float>(c) + 0.5f) / kColumns;
            const float z = -0.5f + (static_cast<float>(r) + 0.5f) / kRows;
            b.Box({x, 0.015f, z}, {1.0f / kColumns, 0.03f, 1.0f / kRows});
        }
    }
    return b.Build();
}

MeshData UnitBox() {
    MeshBuilder b;
    b.SetPaint(kTeam);
    b.Box({0, 0, 0}, {1, 1, 1});
    return b.Build();
}

}  // namespace hm_desktop::recipes

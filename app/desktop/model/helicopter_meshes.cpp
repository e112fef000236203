// The helicopter of the special attack: its nose on +z, the tail rotor at
// z = -4.2 relative to the body, the rotors as separate meshes the game turns.
#include "app/desktop/model/mesh_builder.hpp"
#include "app/desktop/model/mesh_recipes.hpp"

namespace hm_desktop::recipes {

namespace {

const Paint kBlade = Fixed(0.12f, 0.12f, 0.13f);

}  // namespace

MeshData HelicopterBody() {
    MeshBuilder b;
    b.SetPaint(kTeam);
    b.Sphere({0, 0, 0.3f}, {1.0f, 0.9f, 1.9f}, 5, 10);
    b.Box({0, 0.35f, -2.6f}, {0.32f, 0.32f, 3.4f});
    b.Box({0, 0.95f, -4.1f}, {0.08f, 1.0f, 0.6f});
    b.Box({0, 0.4f, -3.9f}, {1.2f, 0.06f, 0.4f});
    b.SetPaint(Fixed(0.55f, 0.78f, 0.95f));  // canopy
    b.Sphere({0, 0.28f, 1.3f}, {0.76f, 0.56f, 0.8f}, 4, 8);
    b.SetPaint(Fixed(0.2f, 0.2f, 0.22f));  // skids, struts, mast and gun
    b.Box({0.8f, -1.05f, 0.3f}, {0.1f, 0.1f, 2.8f});
    b.Box({-0.8f, -1.05f, 0.3f}, {0.1f, 0.1f, 2.8f});
    for (float x : {0.65f, -0.65f})
        for (float z : {-0.5f, 1.0f}) b.Box({x, -0.8f, z}, {0.06f, 0.5f, 0.06f});
    b.Prism(6, 0.12f, 0.1f, 0.8f, 1.4f);
    b.Box({0, -0.6f, 1.6f}, {0.14f, 0.14f, 0.7f});
    return b.Build();
}

MeshData HelicopterMainRotor() {
    MeshBuilder b;
    b.SetPaint(kBlade);
    b.Prism(8, 0.2f, 0.16f, -0.05f, 0.1f);
    b.Box({0, 0.03f, 0}, {8.0f, 0.04f, 0.26f});
    b.Box({0, 0.03f, 0}, {0.26f, 0.04f, 8.0f});
    return b.Build();
}

MeshData HelicopterRearRotor() {
    MeshBuilder b;
    b.SetPaint(kBlade);
    b.Box({0.05f, 0, 0}, {0.04f, 1.6f, 0.16f});
    b.Box({0.05f, 0, 0}, {0.04f, 0.16f, 1.6f});
    b.Box({0, 0, 0}, {0.12f, 0.14f, 0.14f});
    return b.Build();
}

}  // namespace hm_desktop::recipes

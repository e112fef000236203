// The seven soldier silhouettes and their gear. A soldier stands on y = 0,
// about 1.8 tall, facing +z, its gun at the right hand (+x). Team parts take
// the material colour; skin, metal and trimmings keep their own paint.
#include <glm/gtc/matrix_transform.hpp>

#include "app/desktop/model/mesh_builder.hpp"
#include "app/desktop/model/mesh_recipes.hpp"

namespace hm_desktop::recipes {

namespace {

const Paint kSkin = Fixed(0.96f, 0.77f, 0.62f);
const Paint kBoots = Fixed(0.16f, 0.14f, 0.13f);
const Paint kGunMetal = Fixed(0.17f, 0.18f, 0.2f);
const Paint kTrousers = Shaded(0.55f, 0.55f, 0.6f);
const Paint kBelt = Fixed(0.3f, 0.2f, 0.12f);

// Keep the fields in this order: the designated initialisers below must name them in declaration
// order, and those left out keep these defaults.
struct Build {
    float torsoWidth = 0.56f;
    float torsoDepth = 0.34f;
    float armThickness = 0.14f;
    float gunScale = 1.0f;
    bool legs = true;
    bool gun = true;
    bool bareArms = false;
};

// Lays down the shared body at fixed heights, so a bigger build grows wider and deeper but not
// taller. Boxes are given by centre and full size: the legs, 0.72 high about 0.4, run from 0.04 to
// 0.76. It sets no placement, so callers draw it before setting one.
void Humanoid(MeshBuilder& b, const Build& k) {
    // The belt and torso belong to this branch too, so a build without legs must bring its own
    // trunk, as the reaper's robe does.
    if (k.legs) {
        b.SetPaint(kTrousers);
        b.Box({-0.13f, 0.4f, 0}, {0.2f, 0.72f, 0.24f});
        b.Box({0.13f, 0.4f, 0}, {0.2f, 0.72f, 0.24f});
        b.SetPaint(kBoots);
        b.Box({-0.13f, 0.06f, 0.04f}, {0.22f, 0.12f, 0.32f});
        b.Box({0.13f, 0.06f, 0.04f}, {0.22f, 0.12f, 0.32f});
        b.SetPaint(kBelt);
        b.Box({0, 0.79f, 0}, {k.torsoWidth + 0.02f, 0.08f, k.torsoDepth + 0.02f});
        b.SetPaint(kTeam);
        b.Box({0, 1.08f, 0}, {k.torsoWidth, 0.56f, k.torsoDepth});
    }
    // Half the torso plus half the arm puts the arm's inner face flush with the torso's side: 0.28
    // + 0.07 = 0.35 for the default build.
    const float shoulder = k.torsoWidth * 0.5f + k.armThickness * 0.5f;
    b.SetPaint(k.bareArms ? kSkin : kTeam);
    b.Box({shoulder, 1.2f, 0.16f}, {k.armThickness, k.armThickness, 0.42f});
    b.Box({-shoulder, 1.2f, 0.16f}, {k.armThickness, k.armThickness, 0.42f});
    b.SetPaint(kSkin);
    b.Box({shoulder, 1.2f, 0.4f}, {0.1f, 0.1f, 0.1f});
    b.Box({-shoulder + 0.08f, 1.2f, 0.42f}, {0.1f, 0.1f, 0.1f});
    b.Sphere({0, 1.5f, 0}, {0.19f, 0.21f, 0.19f});
    if (k.gun) {
        b.SetPaint(kGunMetal);
        const float s = k.gunScale;
        b.Box({0.25f, 1.2f, 0.36f}, {0.1f * s, 0.12f * s, 0.56f * s});
        b.Box({0.25f, 1.1f, 0.26f}, {0.07f * s, 0.16f * s, 0.08f * s});
    }
}

MeshData NormalSoldier() {
    MeshBuilder b;
    Humanoid(b, {});
    return b.Build();
}

MeshData BigSoldier() {
    MeshBuilder b;
    Humanoid(b, {.torsoWidth = 0.7f, .torsoDepth = 0.42f, .armThickness = 0.18f, .gunScale = 1.3f});
    b.SetPaint(Fixed(0.24f, 0.3f, 0.2f));  // flak vest
    b.Box({0, 1.1f, 0.22f}, {0.6f, 0.4f, 0.04f});
    return b.Build();
}

MeshData GiantSoldier() {
    MeshBuilder b;
    Humanoid(b, {.torsoWidth = 0.84f, .torsoDepth = 0.48f, .armThickness = 0.2f, .gunScale = 1.5f});
    b.SetPaint(Fixed(0.62f, 0.64f, 0.68f));  // shoulder plates
    b.Sphere({0.5f, 1.36f, 0}, {0.18f, 0.12f, 0.2f});
    b.Sphere({-0.5f, 1.36f, 0}, {0.18f, 0.12f, 0.2f});
    b.SetPaint(Fixed(0.72f, 0.1f, 0.14f));  // cape
    b.SetPlacement(AtRotated({0, 0.95f, -0.3f}, {-8, 0, 0}));
    b.Box({0, 0, 0}, {0.78f, 1.0f, 0.04f});
    return b.Build();
}

MeshData ShieldedSoldier() {
    MeshBuilder b;
    Humanoid(b, {.torsoWidth = 0.6f, .torsoDepth = 0.36f});
    // A hexagonal riot shield held out on the left.
    b.SetPlacement(AtRotated({-0.42f, 1.0f, 0.42f}, {90, 0, 0}));
    b.SetPaint(Fixed(0.55f, 0.63f, 0.74f));
    // The prism's upright axis points forward after the quarter turn. The rim shares its 30 degree
    // offset so the corners line up, and is 0.015 thicker on each face so it stands proud.
    b.Prism(6, 0.44f, 0.44f, -0.03f, 0.03f, 30);
    b.SetPaint(Fixed(0.95f, 0.78f, 0.25f));
    b.PrismRing(6, 0.4f, 0.47f, -0.045f, 0.045f, 30);
    return b.Build();
}

MeshData PunkSoldier() {
    MeshBuilder b;
    Humanoid(b, {.torsoWidth = 0.54f, .bareArms = true});
    b.SetPaint(Fixed(1.0f, 0.18f, 0.72f));  // mohawk: a crest of spikes
    for (int i = 0; i < 5; ++i) {
        // Five spikes run from z -0.16 to 0.16, with tips alternating between 1.90 and 1.94; their
        // bases at 1.62 are sunk below the crown of the head at 1.71.
        const float z = -0.16f + 0.08f * static_cast<float>(i);
        b.Cone(4, 0.055f, 1.62f, 1.9f + 0.04f * static_cast<float>(i % 2), {0, 0, z});
    }
    b.SetPaint(Fixed(0.85f, 0.85f, 0.88f));  // studded shoulders
    b.Cone(4, 0.06f, 1.34f, 1.48f, {0.3f, 0, 0});
    b.Cone(4, 0.06f, 1.34f, 1.48f, {-0.3f, 0, 0});
    b.SetPaint(Fixed(0.05f, 0.05f, 0.05f));  // shades
    b.Box({0, 1.54f, 0.17f}, {0.3f, 0.06f, 0.04f});
    return b.Build();
}

MeshData HaloSoldier() {
    MeshBuilder b;
    Humanoid(b, {});
    b.SetPaint(Fixed(1.0f, 0.86f, 0.3f));
    b.Torus({0, 1.93f, 0}, 0.22f, 0.035f, 16, 4);
    b.SetPaint(Fixed(0.97f, 0.97f, 1.0f));  // wings
    b.SetPlacement(AtRotated({0.36f, 1.3f, -0.26f}, {0, -28, 12}));
    b.Box({0, 0, 0}, {0.55f, 0.7f, 0.04f});
    // The mirror image across x = 0 negates the x offset and the y and z turns.
    b.SetPlacement(AtRotated({-0.36f, 1.3f, -0.26f}, {0, 28, -12}));
    b.Box({0, 0, 0}, {0.55f, 0.7f, 0.04f});
    return b.Build();
}

MeshData ReaperSoldier() {
    MeshBuilder b;
    b.SetPaint(Shaded(0.42f, 0.42f, 0.45f));  // robe
    b.Prism(8, 0.44f, 0.24f, 0, 1.36f, 22.5f);
    Humanoid(b, {.torsoWidth = 0.44f, .legs = false, .gun = false});
    b.SetPaint(Fixed(0.1f, 0.09f, 0.12f));  // hood over the head
    b.Cone(8, 0.27f, 1.34f, 1.98f, {0, 0, -0.02f});
    b.SetPaint(Fixed(1.0f, 0.15f, 0.1f));  // eyes in the dark
    // At this height the hood's front lies near z 0.17, so eyes spanning 0.18 to 0.20 stay outside
    // it.
    b.Box({0.07f, 1.52f, 0.19f}, {0.05f, 0.03f, 0.02f});
    b.Box({-0.07f, 1.52f, 0.19f}, {0.05f, 0.03f, 0.02f});
    b.SetPaint(Fixed(0.36f, 0.24f, 0.14f));  // scythe
    b.Box({0.36f, 1.15f, 0.38f}, {0.06f, 2.3f, 0.06f});
    b.SetPaint(Fixed(0.82f, 0.84f, 0.88f));
    for (int i = 0; i < 6; ++i) {
        // Each blade piece moves 0.14 forward, drops by 0.025 t squared and turns 18 degrees more,
        // from level at y 2.28 to a quarter turn at y 1.655 for t = 5.
        const float t = static_cast<float>(i);
        b.SetPlacement(
            AtRotated({0.36f, 2.28f - 0.05f * t * t * 0.5f, 0.42f + 0.14f * t}, {18.0f * t, 0, 0}));
        b.Box({0, 0, 0}, {0.04f, 0.12f, 0.16f});
    }
    return b.Build();
}

}  // namespace

MeshData Soldier(int kind) {
    // Kind 0 and any number not listed give the normal soldier.
    switch (kind) {
        case 1: return BigSoldier();
        case 2: return GiantSoldier();
        case 3: return ShieldedSoldier();
        case 4: return PunkSoldier();
        case 5: return HaloSoldier();
        case 6: return ReaperSoldier();
        default: return NormalSoldier();
    }
}

// Built about its own origin rather than at head height, so whatever attaches it must supply the
// position.
MeshData SoldierHelmet() {
    MeshBuilder b;
    b.SetPaint(kTeam);
    b.Sphere({0, 0, 0}, {0.23f, 0.16f, 0.25f}, 4, 8);
    b.Prism(10, 0.26f, 0.26f, -0.06f, -0.02f);
    return b.Build();
}

MeshData SoldierBackpack() {
    MeshBuilder b;
    b.SetPaint(kTeam);
    b.Box({0, 0, 0}, {0.42f, 0.48f, 0.2f});
    b.SetPaint(Shaded(0.75f, 0.75f, 0.75f));
    b.SetPlacement(AtRotated({0, 0.28f, 0}, {0, 0, 90}));
    // Turned to lie along x, the roll sinks 0.04 into the pack, whose top is at 0.24, so no gap
    // shows.
    b.Prism(8, 0.08f, 0.08f, -0.2f, 0.2f);
    return b.Build();
}

}  // namespace hm_desktop::recipes

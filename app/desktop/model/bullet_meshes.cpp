// The seven bullet looks, one per soldier kind; they fly along +z.
#include <cstdlib>

#include "app/desktop/model/mesh_builder.hpp"
#include "app/desktop/model/mesh_recipes.hpp"

namespace hm_desktop::recipes {

// Looks 1 to 6 have their own shapes; any other number, 0 and negatives included, gets the rifle
// round, so the mesh is never empty.
MeshData Bullet(int look) {
    MeshBuilder b;
    switch (look) {
        case 1:  // a heavier tracer
            b.SetPaint(Fixed(1.0f, 0.55f, 0.12f));
            b.Sphere({0, 0, 0}, {0.11f, 0.11f, 0.34f}, 3, 6);
            break;
        case 2:  // an energy ball
            b.SetPaint(Fixed(0.35f, 0.82f, 1.0f));
            b.Sphere({0, 0, 0}, {0.17f, 0.17f, 0.17f}, 4, 8);
            break;
        case 3:  // a shotgun spread
            b.SetPaint(Fixed(0.45f, 1.0f, 0.4f));
            b.Sphere({0.1f, 0, 0}, {0.07f, 0.07f, 0.1f}, 3, 5);
            b.Sphere({-0.1f, 0, 0}, {0.07f, 0.07f, 0.1f}, 3, 5);
            // The third pellet sits 0.06 ahead of the other two, so the spread is not a flat row.
            b.Sphere({0, 0.1f, 0.06f}, {0.07f, 0.07f, 0.1f}, 3, 5);
            break;
        case 4:  // a spiked star
            b.SetPaint(Fixed(1.0f, 0.3f, 0.8f));
            b.Sphere({0, 0, 0}, {0.12f, 0.12f, 0.12f}, 2, 4);
            // One cone is placed four times, up, down and to both sides, so the spikes lie across
            // the line of flight. They start 0.08 from the centre, inside the 0.12 ball, which
            // hides their bases.
            b.Cone(4, 0.05f, 0.08f, 0.26f);
            b.SetPlacement(AtRotated({0, 0, 0}, {180, 0, 0}));
            b.Cone(4, 0.05f, 0.08f, 0.26f);
            b.SetPlacement(AtRotated({0, 0, 0}, {0, 0, 90}));
            b.Cone(4, 0.05f, 0.08f, 0.26f);
            b.SetPlacement(AtRotated({0, 0, 0}, {0, 0, -90}));
            b.Cone(4, 0.05f, 0.08f, 0.26f);
            break;
        case 5:  // a holy ring
            b.SetPaint(Fixed(1.0f, 0.88f, 0.35f));
            // Turned so that the hole of the ring faces along z, the way it flies.
            b.SetPlacement(AtRotated({0, 0, 0}, {90, 0, 0}));
            b.Torus({0, 0, 0}, 0.16f, 0.04f, 12, 4);
            b.ResetPlacement();
            b.Sphere({0, 0, 0}, {0.07f, 0.07f, 0.07f}, 3, 6);
            break;
        case 6:  // a reaping crescent
            b.SetPaint(Fixed(0.62f, 0.3f, 1.0f));
            for (int i = 0; i < 7; ++i) {
                // Seven steps of 20 degrees cover -60 to 60, with the middle block (i = 3)
                // pointing straight ahead.
                const float a = -60.0f + 20.0f * static_cast<float>(i);
                // The block is first pushed 0.22 forward and then swung about y, which lays the
                // blocks on an arc; the other order would not.
                b.SetPlacement(AtRotated({0, 0, 0}, {0, a, 0}) * At({0, 0, 0.22f}));
                // Length tapers from 0.15 at the middle to 0.06 at both tips.
                b.Box({0, 0, 0}, {0.1f, 0.05f, 0.06f + 0.03f * static_cast<float>(3 - std::abs(i - 3))});
            }
            break;
        default:  // a rifle round
            b.SetPaint(Fixed(1.0f, 0.92f, 0.35f));
            b.Box({0, 0, 0}, {0.08f, 0.08f, 0.38f});
            break;
    }
    return b.Build();
}

}  // namespace hm_desktop::recipes

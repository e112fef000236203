#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "runtime/physics/detail/idle_pair_probe.hpp"

namespace {

using rt::detail::IdlePairProbe;
using rt::detail::ProbeOutcome;
using rt::detail::ProbePart;
using Kind = ProbePart::Kind;

// A battle platform as Bullet holds it: its cylinder and one soldier's capsule.
const std::vector<ProbePart> kPlatform = {{Kind::Cylinder, {1.5f, 0.5f, 0}, {0, 0.55f, 0}},
                                          {Kind::Capsule, {0.35f, 0.55f, 0}, {0, 1.95f, 0}}};

enum class Verdict { Busy, Idle };

// A platform meets the floor, another platform, a barrel and a beam by its
// soldier's head, step by step: apart, bounds meeting, all but touching,
// overlapping and back. Wherever the pair is called idle Bullet must change
// nothing in it; the first call of a pair always goes to Bullet, as does any
// step where Bullet makes or drops a part's algorithm or holds points.
TEST(IdlePair, IdleOnlyWhereBulletChangesNothingAndFindsNothing) {
    constexpr auto B = Verdict::Busy, I = Verdict::Idle;
    struct Step {
        glm::vec3 other;
        Verdict verdict;
    };
    enum class Other { Floor, Platform, Barrel, Beam };
    struct Case {
        const char* name;
        Other other;
        glm::vec3 platform;
        glm::quat turn;
        std::vector<Step> steps;
    };
    const glm::quat upright(1, 0, 0, 0);
    // Its cylinder's bounds then reach well below its lowest edge.
    const glm::quat tilted = glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(1, 0, 1)));
    // Along a diagonal, bounds meet while the shapes are still apart.
    auto diagonal = [](float distance) { return glm::vec3(distance, 0, distance) / std::sqrt(2.0f); };
    const glm::vec3 low(0, -0.02f, 0);  // its cylinder 0.03 over the floor
    const glm::vec3 floor(0, -0.5f, 0), raised(0, -0.42f, 0);
    const Case cases[] = {
        {"over the floor, never touching", Other::Floor, low, upright, {{floor, B}, {floor, I}, {floor, I}}},
        {"floor raised into it and lowered",
         Other::Floor,
         low,
         upright,
         {{floor, B}, {raised, B}, {raised, B}, {floor, B}, {floor, I}}},
        {"tilted over the floor, bounds in it",
         Other::Floor,
         {0, 0.9f, 0},
         tilted,
         {{floor, B}, {floor, B}, {floor, B}}},
        {"another platform coming, touching, leaving",
         Other::Platform,
         {0, 0, 0},
         upright,
         {{diagonal(3.6f), B},
          {diagonal(3.6f), I},
          {diagonal(3.3f), I},
          {diagonal(3.07f), B},  // clear of touching, within the manifold's reach
          {diagonal(3.3f), B},   // Bullet drops the point it found
          {diagonal(3.3f), I},
          {diagonal(3.05f), B},  // all but touching
          {diagonal(2.95f), B},
          {diagonal(2.95f), B},
          {diagonal(3.3f), B},
          {diagonal(3.3f), I},
          {diagonal(3.6f), I}}},
        {"a barrel beside it, then touching",
         Other::Barrel,
         {0, 0, 0},
         upright,
         {{diagonal(2.4f), B},
          {diagonal(2.4f), I},
          {diagonal(2.08f), B},
          {diagonal(2.4f), B},
          {diagonal(2.4f), I}}},
        // The beam's corner over the rounded top of the soldier's capsule.
        {"a beam by its soldier's head, on it, off it",
         Other::Beam,
         {0, 0, 0},
         upright,
         {{{0.53f, 2.9f, 0.53f}, B},
          {{0.53f, 2.9f, 0.53f}, I},
          {{0.1f, 2.9f, 0.1f}, B},
          {{0.1f, 2.9f, 0.1f}, B},
          // Off it, still within the platform's bounds: Bullet drops the capsule's algorithm.
          {{1.0f, 2.7f, 1.0f}, B},
          {{1.0f, 2.7f, 1.0f}, I}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IdlePairProbe probe;
        const int platform = probe.AddCompound(kPlatform, true);
        probe.Place(platform, c.platform, c.turn);
        int other = -1;
        switch (c.other) {
            case Other::Floor: other = probe.AddShape({Kind::Box, {14, 0.5f, 14}}, false); break;
            case Other::Platform: other = probe.AddCompound(kPlatform, true); break;
            case Other::Barrel:
                other = probe.AddCompound({{Kind::Cylinder, {0.6f, 0.6f, 0}, {0, 0.6f, 0}}}, true);
                break;
            case Other::Beam: other = probe.AddShape({Kind::Box, {0.2f, 0.1f, 0.2f}}, false); break;
        }
        for (size_t k = 0; k < c.steps.size(); ++k) {
            SCOPED_TRACE("step " + std::to_string(k));
            probe.Place(other, c.steps[k].other);
            const std::vector<ProbeOutcome> outcomes = probe.Detect();
            ASSERT_EQ(outcomes.size(), 1u);
            EXPECT_EQ(outcomes[0].idle, c.steps[k].verdict == I);
            EXPECT_FALSE(outcomes[0].idle && outcomes[0].changed) << "Bullet changed a pair called idle";
        }
    }
}

}  // namespace

/*
 * Walks agents over small built scenes and checks where they end up, how they turn and how far
 * they keep from obstacles. Each test sets up a scene, gives an agent a destination and steps the
 * world frame by frame, since paths and movement come about only as frames run. WalkUntilStopped
 * waits for the end of a walk, and Chase moves the destination while the agent follows. Many tests
 * track the smallest clearance seen on the way, because a correct final position would not reveal
 * a cut corner.
 */
#include "runtime/navigation/nav_mesh_agent.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/navigation/nav_mesh_surface.hpp"
#include "tests/runtime/navigation/navigation_scene.hpp"

namespace {

using hm_test::NavigationScene;

// The tests count 60 frames to the second, here and where seconds are turned into frames.
constexpr float kDt = 1.0f / 60.0f;
const glm::vec3 kWest{-6, 0, 0};
const glm::vec3 kEast{6, 0, 0};

// Ground 20 by 20 with a wall 8 m long across the straight walk from west to east.
struct WalledScene : NavigationScene {
    // Ground and wall are made while the scene is constructed, so a test can place its agent at
    // once. The wall covers x from -0.5 to 0.5 and z from -4 to 4.
    rt::NavMeshSource& ground = Ground(0, 0, 20, 20);
    rt::NavMeshSource& wall = Obstacle(0, 0, 1, 8);
};

// Angle about the y axis in radians: 0 when facing +z, a quarter turn when facing +x. It jumps
// between pi and -pi, so differences have to be wrapped.
float Yaw(const rt::Transform& t) {
    const glm::vec3 f = t.forward();
    return std::atan2(f.x, f.z);
}

// Steps until the agent is done walking (or `seconds` ran out); true when it arrived.
bool WalkUntilStopped(NavigationScene& s, rt::NavMeshAgent& agent, float seconds) {
    // A frame runs before the first check, giving a destination just set the chance to become a
    // path. Both conditions are needed because an agent can lose its path while still slowing
    // down. True does not say where it stopped, so callers check the position.
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
        s.tw.Frames(1);
        if (!agent.hasPath() && glm::length(agent.velocity()) < 0.05f) return true;
    }
    return false;
}

TEST(NavMeshAgent, WalksAroundAnObstacleFacingTheWayItGoes) {
    WalledScene s;
    rt::NavMeshAgent& agent = s.Agent(kWest);
    agent.angularSpeed = 90;
    agent.SetDestination(kEast);
    s.tw.Frames(1);
    ASSERT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.hasPath());
    // The straight line is 12 m, so the bound is 14.4 m. Even hugging the wall's corners at (-0.5,
    // 4) and (0.5, 4) takes about 14.6 m.
    EXPECT_GT(agent.remainingDistance(), 1.2f * glm::distance(kWest, kEast)) << "measured along the path";

    float walked = 0, nearest = 1e9f;
    glm::vec3 last = agent.transform().position();
    float lastYaw = Yaw(agent.transform());
    bool faced = false;
    for (int frame = 0; frame < 600 && agent.hasPath(); ++frame) {
        s.tw.Frames(1);
        const glm::vec3 p = agent.transform().position();
        walked += glm::distance(p, last);
        last = p;
        nearest = std::min(nearest, hm_test::Clearance(p, s.wall));
        const float yaw = Yaw(agent.transform());
        // remainder folds the difference into half a turn either way: from 3.13 to -3.13 is a turn
        // of about 0.02, not -6.26. At 90 degrees a second a frame allows 1.5 degrees, about 0.026
        // radians.
        EXPECT_LE(std::abs(std::remainder(yaw - lastYaw, 6.2831853f)), glm::radians(90.0f) * kDt + 1e-4f)
            << "turns no faster than angularSpeed";
        lastYaw = yaw;
        const glm::vec3 v = agent.velocity();
        // The direction is judged only above 2 m/s, which also keeps normalize away from a zero
        // vector. A dot product of 0.98 is about 11 degrees off, and one such frame is enough.
        if (glm::length(v) > 2.0f && glm::dot(agent.transform().forward(), glm::normalize(v)) > 0.98f)
            faced = true;
    }
    EXPECT_FALSE(agent.hasPath());
    EXPECT_LT(glm::distance(agent.transform().position(), kEast), 0.15f);
    EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.2f);
    EXPECT_GT(walked, 1.2f * glm::distance(kWest, kEast));
    EXPECT_GT(nearest, 0.3f) << "keeps its radius away from the wall";
    EXPECT_TRUE(faced);
}

TEST(NavMeshAgent, StopsWithinItsStoppingDistance) {
    for (float stopping : {0.0f, 2.0f}) {
        SCOPED_TRACE(stopping);
        NavigationScene s;
        s.Ground(0, 0, 20, 20);
        rt::NavMeshAgent& agent = s.Agent(kWest);
        agent.stoppingDistance = stopping;
        agent.SetDestination(kEast);
        ASSERT_TRUE(WalkUntilStopped(s, agent, 10));
        const float gap = glm::distance(agent.transform().position(), kEast);
        // Distance needed to brake from full speed, v * v / (2 * a): speed 4 with acceleration 8
        // would take 1 m. The agent may stop that much short of its target gap, plus 0.1 m; with a
        // stopping distance of 0 the lower bound is negative and cannot fail.
        const float braking = agent.speed * agent.speed / (2 * agent.acceleration);
        EXPECT_LE(gap, std::max(stopping, 0.1f));
        EXPECT_GE(gap, stopping - braking - 0.1f);
    }
}

TEST(NavMeshAgent, DisabledAgentStandsStill) {
    WalledScene s;
    rt::NavMeshAgent& agent = s.Agent(kWest);
    agent.SetDestination(kEast);
    agent.SetEnabled(false);
    s.tw.Frames(60);
    EXPECT_EQ(agent.transform().position(), kWest);
    EXPECT_FALSE(agent.isOnNavMesh());

    // No new destination is given, so the one set before disabling has to survive it.
    agent.SetEnabled(true);
    s.tw.Frames(30);
    const glm::vec3 halfway = agent.transform().position();
    EXPECT_GT(glm::distance(halfway, kWest), 1.0f);
    agent.SetEnabled(false);
    s.tw.Frames(60);
    EXPECT_EQ(agent.transform().position(), halfway);
    EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
}

TEST(NavMeshAgent, CarriesOnFromWhereCodeMovedIt) {
    struct Case {
        const char* name;
        bool disabledMeanwhile;
        glm::vec3 offset;  // from where the agent stood
    };
    const Case cases[] = {
        {"moved while disabled", true, {4, 0, 6}},
        {"nudged while walking", false, {0.4f, 0, 0.3f}},
        {"teleported while walking", false, {4, 0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WalledScene s;
        rt::NavMeshAgent& agent = s.Agent(kWest);
        agent.SetDestination(kEast);
        s.tw.Frames(30);
        if (c.disabledMeanwhile) agent.SetEnabled(false);
        // The disabled agent stands still during these frames while the others walk on, so the
        // spot is measured from the position afterwards.
        s.tw.Frames(10);
        const glm::vec3 spot = agent.transform().position() + c.offset;
        agent.transform().SetPosition(spot);
        if (c.disabledMeanwhile) {
            s.tw.Frames(10);
            EXPECT_EQ(agent.transform().position(), spot);
            agent.SetEnabled(true);
        }
        s.tw.Frames(1);
        // One frame of walking at full speed is allowed, plus 5 cm; an agent that snapped back to
        // its old position would be much further off in the 4 by 6 m cases.
        EXPECT_LT(glm::distance(agent.transform().position(), spot), agent.speed * kDt + 0.05f)
            << "starts from where it was put";
        EXPECT_TRUE(agent.isOnNavMesh());
        EXPECT_TRUE(agent.hasPath());
        ASSERT_TRUE(WalkUntilStopped(s, agent, 10));
        EXPECT_LT(glm::distance(agent.transform().position(), kEast), 0.15f);
    }
}

TEST(NavMeshAgent, PushedALittleEveryFrameStillKeepsOffTheWall) {
    // As physics pushes a platform: a few millimetres a frame, toward the wall's end it walks around.
    WalledScene s;
    rt::NavMeshAgent& agent = s.Agent(kWest);
    agent.SetDestination(kEast);
    float nearest = 1e9f;
    int frame = 0;
    // The first two frames run even without a path, or the loop could end before the agent has
    // planned one.
    for (; frame < 600 && (frame < 2 || agent.hasPath()); ++frame) {
        s.tw.Frames(1);
        const glm::vec3 p = agent.transform().position();
        nearest = std::min(nearest, hm_test::Clearance(p, s.wall));
        // Each push is 5 mm, 0.3 m/s at 60 frames a second, and comes after the step, so the agent
        // meets it as an outside move on the next frame.
        agent.transform().SetPosition(p + glm::vec3(0.003f, 0, 0.004f));
    }
    EXPECT_LT(glm::distance(agent.transform().position(), kEast), 0.2f) << "after " << frame << " frames";
    EXPECT_GT(nearest, 0.3f) << "keeps its radius away from the wall";
}

// Walks the agent's destination from `from` to `to` at 1.5 m/s, a little every frame, as
// a chased platform moves; the agent must keep its path all along. Returns how near the
// agent came to `box`.
float Chase(NavigationScene& s, rt::NavMeshAgent& agent, const glm::vec3& from, const glm::vec3& to,
            const rt::NavMeshSource& box) {
    // Frames for the walk: 6 m at 1.5 m/s is 4 s, or 240 frames. It divides below, so the two
    // points must be at least 0.025 m apart.
    const int walk = static_cast<int>(glm::distance(from, to) / 1.5f * 60);
    float nearest = 1e9f;
    for (int frame = 0; frame <= walk; ++frame) {
        const glm::vec3 target = from + (to - from) * (static_cast<float>(frame) / static_cast<float>(walk));
        agent.SetDestination(target);
        s.tw.Frames(1);
        nearest = std::min(nearest, hm_test::Clearance(agent.transform().position(), box));
        // Close to the target the agent may rightly have finished its path, so one is demanded
        // only further out. The check is non-fatal because gtest's fatal ones need a function
        // returning void.
        if (glm::distance(agent.transform().position(), target) > agent.stoppingDistance + 0.5f) {
            EXPECT_TRUE(agent.hasPath()) << "frame " << frame;
        }
    }
    return nearest;
}

TEST(NavMeshAgent, ChasesATargetThatMovesALittleEveryFrame) {
    struct Case {
        const char* name;
        glm::vec3 from, to;  // the target's walk
        float stoppingDistance;
    };
    // The second target passes straight through the wall, which spans z from -4 to 4, so the agent
    // has to find its way round while the destination crosses over.
    const Case cases[] = {
        {"beyond the wall", {6, 0, -3}, {6, 0, 3}, 0.0f},
        {"across the wall", {-2, 0, -2}, {3, 0, -2}, 0.0f},
        {"stopping short of it", {6, 0, 3}, {2, 0, 6}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WalledScene s;
        rt::NavMeshAgent& agent = s.Agent(kWest);
        agent.stoppingDistance = c.stoppingDistance;
        const float nearest = Chase(s, agent, c.from, c.to, s.wall);
        const glm::vec3 here = agent.transform().position();
        if (agent.hasPath()) {
            // The path it follows after all the target's moves is as short as one planned now.
            const float planned = hm_test::Length(s.Path(here, c.to));
            // Allows 5 percent and 0.2 m over a fresh plan: 10 m planned may be 10.7 m followed.
            EXPECT_LT(agent.remainingDistance(), planned * 1.05f + 0.2f);
        }
        ASSERT_TRUE(WalkUntilStopped(s, agent, 10));
        const float gap = glm::distance(agent.transform().position(), c.to);
        const float braking = agent.speed * agent.speed / (2 * agent.acceleration);
        EXPECT_LE(gap, std::max(c.stoppingDistance, 0.1f));
        EXPECT_GE(gap, c.stoppingDistance - braking - 0.1f);
        EXPECT_GT(nearest, 0.3f) << "keeps its radius away from the wall";
    }
}

TEST(NavMeshAgent, GoesAroundAFenceItsTargetSlippedThrough) {
    // The target moves less than a metre, but from one side of a thin fence to the other.
    NavigationScene s;
    s.surface.agentRadius = 0.2f;
    s.Ground(0, 0, 20, 20);
    rt::NavMeshSource& fence = s.Obstacle(0, 0, 0.1f, 8);
    s.surface.BuildNavMesh();
    rt::NavMeshAgent& agent = s.Agent({-3, 0, -2});
    agent.radius = 0.2f;
    // The target moves only 0.8 m, but from one side to the other round the fence's end at z = -4
    // is over 4 m, so stretching the old path straight to the new point would cross the fence.
    const glm::vec3 to{0.4f, 0, -2};
    const float nearest = Chase(s, agent, {-0.4f, 0, -2}, to, fence);
    ASSERT_TRUE(WalkUntilStopped(s, agent, 10));
    EXPECT_LT(glm::distance(agent.transform().position(), to), 0.1f);
    EXPECT_GT(nearest, 0.0f) << "never through the fence";
}

TEST(NavMeshAgent, KeepsGoingWhileTheSurfaceIsRebuiltEveryFrame) {
    WalledScene s;
    rt::NavMeshAgent& agent = s.Agent(kWest);
    agent.SetDestination(kEast);
    float nearest = 1e9f;
    int frame = 0;
    for (; frame < 900 && (frame < 2 || agent.hasPath()); ++frame) {
        // The wall slides north and back, as the arena's ground does while it animates.
        const float t = static_cast<float>(frame) * kDt;
        // The wall's centre swings 3 m either way, so its ends reach z = -7 and 7 and leave 3 m of
        // ground free. A full swing takes about 5.2 s.
        s.wall.transform().SetPosition({0, 1, 3.0f * std::sin(t * 1.2f)});
        s.surface.BuildNavMesh();
        ASSERT_TRUE(s.surface.lastBuild().succeeded);
        s.tw.Frames(1);
        nearest = std::min(nearest, hm_test::Clearance(agent.transform().position(), s.wall));
    }
    EXPECT_LT(glm::distance(agent.transform().position(), kEast), 0.15f) << "after " << frame << " frames";
    // Looser than the 0.3 m used with a still wall, since this one moves at up to 3.6 m/s and can
    // close in on the agent itself.
    EXPECT_GT(nearest, 0.0f) << "never inside the wall";
}

TEST(NavMeshAgent, WalksOnTheSurfaceNearestToIt) {
    NavigationScene s;
    s.Ground(0, 0, 20, 20);
    rt::GameObject& deckObject = s.tw->CreateObject("Deck");
    auto& deck = *deckObject.AddComponent<rt::NavMeshSurface>();
    s.Ground(0, 0, 8, 8, 3.0f, &deckObject);  // a deck 3 m above the ground, its own surface
    s.surface.BuildNavMesh();
    deck.BuildNavMesh();

    // Both start at the same x and z, so only the height can tell which surface each belongs to.
    rt::NavMeshAgent& below = s.Agent({-3, 0, -3});
    rt::NavMeshAgent& above = s.Agent({-3, 3, -3});
    below.SetDestination({3, 0, 3});
    above.SetDestination({3, 3, 3});
    ASSERT_TRUE(WalkUntilStopped(s, above, 10));
    // The lower agent has been walking during the wait above, as frames step the whole world; this
    // adds time only if it is still under way.
    ASSERT_TRUE(WalkUntilStopped(s, below, 10));
    EXPECT_LT(glm::distance(above.transform().position(), glm::vec3(3, 3, 3)), 0.15f);
    EXPECT_LT(glm::distance(below.transform().position(), glm::vec3(3, 0, 3)), 0.15f);
}

}  // namespace

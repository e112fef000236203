/*
 * Checks the props of a runner level: platforms that patrol between two x limits, gates that widen
 * the ground, groups of platforms of which one is taken, and triggers that call operations by
 * name. Patrols and choice groups are assembled while inactive, so their fields are set before
 * they first run. Gates, picks and contacts are then driven by direct calls, and time moves on in
 * steps of a sixtieth of a second. Results are read from transforms, trails, animator states and
 * the values a BusRecorder picks up from the event bus.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/runner/choice_hex.hpp"
#include "game/runner/platform_patrol.hpp"
#include "game/runner/player_trigger.hpp"
#include "game/runner/zone_gate.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/box_collider.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/render/renderer.hpp"
#include "runtime/render/trail_renderer.hpp"
#include "runtime/schema/content_library.hpp"
#include "tests/game/runner/runner_test_support.hpp"

namespace {

using runner_test::BusRecorder;
using runner_test::MakePlatform;

// The patrol's world x after each of `frames` frames.
std::vector<float> Patrol(glm::vec2 limit, float lap, float delay, int frames) {
    hm_test::GameWorld gw;
    rt::GameObject& holder = gw->CreateObject("Patrol");
    // Kept inactive until limit, lap and delay are set, so that the patrol does not begin with its
    // default values.
    holder.SetActive(false);
    // An x of 7 is neither limit in these tests, so a first sample equal to limit.x shows that the
    // patrol moved itself there. The z of 40 has to stay, as the patrol drives x alone.
    holder.transform().SetPosition({7, 1, 40});
    auto* patrol = holder.AddComponent<PlatformPatrol>();
    patrol->limit = limit;
    patrol->lapDuration = lap;
    patrol->Delay = delay;
    holder.SetActive(true);
    std::vector<float> xs;
    for (int i = 0; i < frames; ++i) {
        gw.Frames(1);
        xs.push_back(holder.transform().position().x);
        EXPECT_EQ(holder.transform().position().z, 40.0f);
    }
    return xs;
}

// First index at or after `from` where x is `target`.
size_t Reaches(const std::vector<float>& xs, float target, size_t from = 0) {
    // The tolerance is far below the distance covered in one frame: 27 units in 60 frames is 0.45
    // a frame, so a neighbouring sample cannot match by mistake.
    for (size_t i = from; i < xs.size(); ++i)
        if (std::abs(xs[i] - target) < 1e-3f) return i;
    // A target that is not found gives the size, 400 or 300 here, which fails the upper bounds the
    // callers assert.
    return xs.size();
}

TEST(PlatformPatrol, StartsAtItsFirstLimitAndCrossesBetweenClampedEnds) {
    // limit (-20, 20), one second a crossing, half a second of waiting.
    const std::vector<float> xs = Patrol({-20, 20}, 1.0f, 0.5f, 400);
    EXPECT_EQ(xs[0], -20.0f) << "the start is not clamped";
    // Index 29 is the thirtieth frame, 0.5 s in, which is just when the wait runs out.
    EXPECT_EQ(xs[29], -20.0f) << "still waiting";
    // The first crossing ends about 1.5 s in, at the track's edge, not at 20.
    const size_t first = Reaches(xs, 13.5f);
    // 1.5 s is 90 frames, so index 89 is the earliest possible and a few more are allowed for
    // starting up. These stop the test on failure because `first` is used as an index below.
    ASSERT_GE(first, 89u);
    ASSERT_LE(first, 93u);
    const size_t second = Reaches(xs, -13.5f, first);
    const size_t third = Reaches(xs, 13.5f, second);
    const size_t fourth = Reaches(xs, -13.5f, third);
    // Sixty frames is the crossing alone. With the half second of waiting at each end it would be
    // 90, so the delay applies only before the first crossing.
    EXPECT_NEAR(static_cast<double>(second - first), 60.0, 1.0);
    EXPECT_NEAR(static_cast<double>(third - second), 60.0, 1.0);
    EXPECT_NEAR(static_cast<double>(fourth - third), 60.0, 1.0);
    // Linear: half way through a crossing is the middle of the track.
    EXPECT_NEAR(xs[first + 30], 0.0f, 0.5f);
    // Starts at the first arrival because the unclamped start at -20 would otherwise be the
    // minimum.
    const auto [lo, hi] = std::minmax_element(xs.begin() + static_cast<std::ptrdiff_t>(first), xs.end());
    EXPECT_GE(*lo, -13.5f - 1e-3f);
    EXPECT_LE(*hi, 13.5f + 1e-3f);
}

TEST(PlatformPatrol, ALimitInsideTheTrackIsKeptExactly) {
    // The limits run from high to low, so the patrol must start at the first one given and not at
    // the smaller. A lap of 1.5 s is 90 frames each way.
    const std::vector<float> xs = Patrol({2, -4}, 1.5f, 0.0f, 300);
    EXPECT_EQ(xs[0], 2.0f);
    const size_t there = Reaches(xs, -4.0f);
    ASSERT_GE(there, 89u);  // 1.5 s after the crossing began
    ASSERT_LE(there, 92u);
    const size_t back = Reaches(xs, 2.0f, there);
    EXPECT_NEAR(static_cast<double>(back - there), 90.0, 1.0);  // and back 1.5 s later
}

struct GateFixture {
    hm_test::GameWorld gw;
    // Declared after the world, so it is built after the world and destroyed before it.
    BusRecorder bus;
    rt::GameObject* gate = nullptr;
    rt::GameObject* ground = nullptr;
    ZoneGate* zone = nullptr;

    explicit GateFixture(float groundXscale) {
        std::vector<rt::Problem> problems;
        rt::GameObject* master = gw->content().Template("zone_gate", problems);
        EXPECT_TRUE(problems.empty());
        gate = &gw->Instantiate(*master);
        ground = &gw->CreateObject("Ground");
        // Starts 9 wide and 100 long. Only the width may change, so the test checks z as well.
        ground->transform().SetLocalScale({9, 1, 100});
        zone = gate->GetComponent<ZoneGate>();
        zone->ground = ground->ref();
        zone->groundXscale = groundXscale;
        gw.Frames(1);
    }
};

TEST(ZoneGate, OpeningWidensTheGroundAndTheSteeringHalfWidth) {
    struct Case {
        float scale;
        float bounds;
    };
    // The cases follow (scale - 3) / 2: a width of 10 gives 3.5, 20 gives 8.5, and 3 leaves no
    // room to steer at all.
    for (const Case& c : {Case{10.0f, 3.5f}, Case{3.0f, 0.0f}, Case{20.0f, 8.5f}}) {
        SCOPED_TRACE(c.scale);
        GateFixture f(c.scale);
        f.zone->ActivateGate();
        // Checked before a frame is stepped: the half width is announced and the canvas hidden
        // within the call, while the width and the fade need time.
        EXPECT_EQ(f.bus.bounds, std::vector<float>{c.bounds});
        EXPECT_FALSE(f.zone->canvas->activeSelf());
        f.gw.Frames(17);  // past the 0.25 s widening
        EXPECT_FLOAT_EQ(f.ground->transform().localScale().x, c.scale);
        EXPECT_FLOAT_EQ(f.ground->transform().localScale().z, 100.0f);
        EXPECT_FLOAT_EQ(f.zone->gateRendrer->material().color.a, 0.0f);
        // Either state will do, since this test does not fix how long the opening animation lasts.
        EXPECT_TRUE(f.zone->anim->IsInState(0, "Opening") || f.zone->anim->IsInState(0, "Open"));
    }
}

TEST(ZoneGate, ANewHalfWidthReachesTheRunner) {
    hm_test::GameWorld gw;
    auto squad = runner_test::MakeSquad(*gw, 5);
    squad.Activate();
    gw.Frames(1);
    rt::GameObject& gate = gw->CreateObject("Gate");
    // No ground, canvas or animator is assigned here, so ActivateGate has to get by without them
    // and still announce the half width.
    auto* zone = gate.AddComponent<ZoneGate>();
    zone->groundXscale = 10.0f;
    zone->ActivateGate();
    EXPECT_EQ(squad.movement->bounds, 3.5f);
    // The same number must come back to whoever asks over the bus, not only sit in the movement's
    // field.
    EXPECT_EQ(EventManager::GetBounds.Ask(), 3.5f);
}

struct ChoiceFixture {
    hm_test::GameWorld gw;
    ChoiceHex* group = nullptr;
    std::vector<Platform*> platforms;
    std::vector<rt::GameObject*> trails;

    ChoiceFixture() {
        rt::GameObject& root = gw->CreateObject("Choice Group");
        // The group stays inactive until its animator, platforms and trails are all listed,
        // because it marks its platforms when it comes to life.
        root.SetActive(false);
        group = root.AddComponent<ChoiceHex>();
        auto* anim = root.AddComponent<rt::Animator>();
        anim->controller = "choice_hex";
        group->anim = anim->RefAs<rt::Animator>();
        for (int i = 0; i < 3; ++i) {
            Platform& p = MakePlatform(*gw, "Platform " + std::to_string(i), 10 * (i + 1), {3.0f * i, 0, 0},
                                       &root.transform());
            p.gameObject().SetActive(true);
            rt::GameObject& trail = gw->CreateObject("Trail", &p.transform());
            trail.SetActive(false);
            group->platforms.push_back(p.RefAs<Platform>());
            // Trails are added in the same order as the platforms; the group matches the two lists
            // by position.
            group->platformsTrails.push_back(
                trail.AddComponent<rt::TrailRenderer>()->RefAs<rt::TrailRenderer>());
            platforms.push_back(&p);
            trails.push_back(&trail);
        }
        root.SetActive(true);
        gw.Frames(1);
    }
    std::vector<bool> shown() const {
        std::vector<bool> out;
        for (rt::GameObject* t : trails) out.push_back(t->activeSelf());
        return out;
    }
};

TEST(ChoiceHex, MarksItsPlatformsAndShowsTheTrailsOfThoseLeftBehind) {
    ChoiceFixture f;
    // The fixture never sets choiceHex, so the link can only come from the group itself.
    for (Platform* p : f.platforms) EXPECT_EQ(p->choiceHex.get(), f.group);
    EXPECT_EQ(f.shown(), std::vector<bool>(3, false));
    f.group->Pick(*f.platforms[1]);
    // Read right after Pick without a frame: platforms 0 and 2 show their trails and the picked
    // one does not. The animator needs the frame below to change state.
    EXPECT_EQ(f.shown(), (std::vector<bool>{true, false, true}));
    f.gw.Frames(1);
    EXPECT_TRUE(f.group->anim->IsInState(0, "Disabling"));
}

TEST(ChoiceHex, PickWithAPlatformOutsideTheGroupShowsEveryTrail) {
    ChoiceFixture f;
    Platform& stranger = MakePlatform(*f.gw, "Stranger", 4, {0, 0, 20});
    // The stranger matches none of the three, so no trail is left out and the call must not fail.
    f.group->Pick(stranger);
    EXPECT_EQ(f.shown(), std::vector<bool>(3, true));
}

// Take one platform of a group (or lose to one), then drive into the other:
// the choice is made, nothing more is absorbed and nothing knocks the squad back.
TEST(ChoiceHex, AfterThePickThePlatformsLeftBehindAreOutOfPlay) {
    struct Case {
        const char* name;
        int32_t first;  // the value of the platform met first; the player has 10
        int32_t after;  // the player's value once all is settled
        std::vector<int32_t> absorbed;
    };
    // Against 5 the player goes from 10 to 15. Against 50 it drops by five to 5, which would tie
    // with Other's 5 and win, so a value that stays at 5 proves that Other is out of play.
    for (const Case& c : {Case{"taken", 5, 15, {5}}, Case{"lost to", 50, 5, {}}}) {
        SCOPED_TRACE(c.name);
        hm_test::GameWorld gw;
        auto squad = runner_test::MakeSquad(*gw, 10);
        rt::GameObject& root = gw->CreateObject("Choice Group");
        root.SetActive(false);
        auto* group = root.AddComponent<ChoiceHex>();
        Platform& first = MakePlatform(*gw, "First", c.first, {-3, 0, 5}, &root.transform());
        Platform& other = MakePlatform(*gw, "Other", 5, {3, 0, 5}, &root.transform());
        for (Platform* p : {&first, &other}) {
            p->gameObject().SetActive(true);
            group->platforms.push_back(p->RefAs<Platform>());
        }
        root.SetActive(true);
        squad.Activate();
        gw.Frames(1);
        BusRecorder bus;

        squad.player->OnTriggerEnter(*first.GetComponent<rt::BoxCollider>());
        // A full second, long enough for the throw or the merge to finish, so that the next
        // contacts are not ignored merely because the first is still running.
        gw.Frames(60);
        squad.player->OnTriggerEnter(*other.GetComponent<rt::BoxCollider>());
        // In the lost case this would cost another five if the stronger platform still counted.
        squad.player->OnTriggerEnter(*first.GetComponent<rt::BoxCollider>());
        gw.Frames(60);
        EXPECT_EQ(bus.collectedLevel, c.absorbed);
        EXPECT_EQ(squad.player->levelValue, c.after);
        EXPECT_TRUE(other.gameObject().activeSelf()) << "left where it stands, not absorbed";
        // The tag is what takes it out of play, as contacts with untagged objects are ignored.
        EXPECT_EQ(other.gameObject().tag(), "Untagged");
    }
}

TEST(PlayerTrigger, OpensAGateOnlyForThePlayersPlatformAndOnlyOnce) {
    hm_test::GameWorld gw;
    BusRecorder bus;
    rt::GameObject& gate = gw->CreateObject("Gate");
    auto* zone = gate.AddComponent<ZoneGate>();
    zone->groundXscale = 10.0f;
    auto* trigger = gate.AddComponent<PlayerTrigger>();
    trigger->onPlayerEnter.push_back({gate.ref(), "ActivateGate", 0});
    // An unknown name must give one warning and leave the valid call before it working.
    trigger->onPlayerEnter.push_back({gate.ref(), "NoSuchOperation", 0});
    auto squad = runner_test::MakeSquad(*gw, 5);
    Platform& other = MakePlatform(*gw, "Other", 5, {0, 0, 10});
    rt::GameObject& detector = gw->CreateObject("Detector");
    auto* detectorCollider = detector.AddComponent<rt::BoxCollider>();
    other.gameObject().SetActive(true);
    squad.Activate();
    gw.Frames(1);

    // A bare collider and a platform that is not the player's must neither open the gate nor use
    // up its single opening; the player's contact afterwards still works.
    trigger->OnTriggerEnter(*detectorCollider);
    trigger->OnTriggerEnter(*other.GetComponent<rt::BoxCollider>());
    EXPECT_TRUE(bus.bounds.empty());
    trigger->OnTriggerEnter(*squad.player->GetComponent<rt::BoxCollider>());
    EXPECT_EQ(bus.bounds, std::vector<float>{3.5f});
    EXPECT_EQ(gw->log().CountContaining(rt::LogLevel::Warning, "NoSuchOperation"), 1u);
    trigger->OnTriggerEnter(*squad.player->GetComponent<rt::BoxCollider>());
    EXPECT_EQ(bus.bounds.size(), 1u);
}

}  // namespace

/*
 * Builds small scenes in a fresh TestWorld and checks which trigger and collision calls each
 * object receives, in what order and with what data. The things in a scene share one Journal,
 * which collects lines of the form "receiver:Phase other" while PhysicsSteps runs. A test moves
 * things, sets velocities or switches them off, takes some steps and compares the journal,
 * clearing it first where only the latest steps matter. The journal is declared before the world
 * in each scene, so it outlives the components that hold a pointer to it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "runtime/physics/physics.hpp"
#include "tests/runtime/physics/physics_test_support.hpp"
#include "tests/support/test_world.hpp"

namespace {

using hm_test::Body;
using hm_test::MakeBox;
using hm_test::MakeSphere;
using hm_test::PhysicsSteps;
using Journal = std::vector<std::string>;

// The squad is placed by hand before each step, so the expected calls depend only on whether it
// overlaps the gate at that position and whether it did one step earlier.
TEST(PhysicsContacts, TriggerBeginsOncePerEntryPersistsEachStepAndBeginsAgainAfterLeaving) {
    Journal journal;
    hm_test::TestWorld tw;
    hm_test::Thing gate = MakeBox(*tw, "gate", {.trigger = true}, journal);
    gate.object->SetTag("Finish");
    hm_test::Thing squad =
        MakeSphere(*tw, "squad", {.body = Body::Kinematic, .position = {-3, 0, 0}}, journal);

    std::string seenTag;
    // Sits beside the squad's journal component and copies the tag out during the call, so the
    // value can be checked after the loop. The pointer must be set before the first step, as the
    // handler dereferences it unchecked.
    struct TagReader : rt::Component {
        std::string* out = nullptr;
        void OnTriggerEnter(rt::Collider& other) override { *out = other.gameObject().tag(); }
    };
    squad.object->AddComponent<TagReader>()->out = &seenTag;

    // Outside, inside for three steps, outside, inside again.
    const float xs[] = {-3, 0, 0.2f, 0.4f, 3, 0};
    // One journal per position rather than a single long one: a step without calls then shows as
    // an empty entry, and a call that comes a step early or late fails the comparison.
    std::vector<Journal> perStep;
    for (float x : xs) {
        squad.object->transform().SetPosition({x, 0, 0});
        PhysicsSteps(*tw);
        perStep.push_back(journal);
        journal.clear();
    }
    // Entry k belongs to xs[k]. The gate was created before the squad, so its line leads each
    // pair. The last position, 0, follows the exit at 3 and must therefore give an enter, not a
    // stay.
    const std::vector<Journal> expected = {
        {},
        {"gate:TriggerEnter squad", "squad:TriggerEnter gate"},
        {"gate:TriggerStay squad", "squad:TriggerStay gate"},
        {"gate:TriggerStay squad", "squad:TriggerStay gate"},
        {"gate:TriggerExit squad", "squad:TriggerExit gate"},
        {"gate:TriggerEnter squad", "squad:TriggerEnter gate"},
    };
    EXPECT_EQ(perStep, expected);
    EXPECT_EQ(seenTag, "Finish") << "the handler sees the other party's tag";
}

// A trigger pair is told apart or overlapping by the gap between the shapes,
// whichever way it is worked out: gaps from clearly apart through all but
// touching to clearly overlapping, and jumps straight across, against a
// platform-sized cylinder.
TEST(PhysicsContacts, TriggerOverlapFollowsTheGapRightUpToTouching) {
    struct Case {
        const char* name;
        float reach;  // from the mover's centre to its side facing the cylinder
        // Takes the options from the loop below, so each shape gets the same kinematic trigger
        // set-up and differs only in its collider and its reach.
        std::function<hm_test::Thing(rt::World&, const hm_test::ThingOptions&, Journal&)> make;
    };
    const Case cases[] = {
        {"cylinder", 1.5f,
         [](rt::World& w, const hm_test::ThingOptions& o, Journal& j) {
             return hm_test::MakeThing<rt::CylinderCollider>(w, "mover", o, j, [](rt::CylinderCollider& c) {
                 c.SetRadius(1.5f);
                 c.SetHeight(1.0f);
             });
         }},
        {"sphere", 0.5f,
         [](rt::World& w, const hm_test::ThingOptions& o, Journal& j) {
             return MakeSphere(w, "mover", o, j);
         }},
        {"turned box", 0.5f,
         [](rt::World& w, const hm_test::ThingOptions& o, Journal& j) {
             hm_test::Thing t = MakeBox(w, "mover", o, j);
             // After the quarter turn about y, a z face of the box looks at the cylinder, still
             // 0.5 from the centre, so the reach is the same as for the sphere.
             t.object->transform().SetEulerAngles({0, 90, 0});
             return t;
         }},
    };
    // Positive values are clear space and negative ones overlap. The order matters, because the
    // expected phase depends on the previous gap too: -0.3 then -0.03 is a stay, while -0.3 then
    // 0.01 is an exit.
    const float gaps[] = {0.3f,  0.07f,  0.05f, 0.01f, -0.01f, -0.05f, -0.07f, -0.3f,  -0.03f, 0.3f,  -0.3f,
                          0.07f, -0.07f, 0.03f, -0.3f, 0.01f,  -0.03f, 0.07f,  -0.05f, 0.065f, -0.2f, 0.2f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        hm_test::TestWorld tw;
        hm_test::MakeThing<rt::CylinderCollider>(*tw, "platform", {.trigger = true}, journal,
                                                 [](rt::CylinderCollider& cyl) {
                                                     cyl.SetRadius(1.5f);
                                                     cyl.SetHeight(1.0f);
                                                 });
        // The kinematic body is needed for anything to be reported: two triggers without a body on
        // either side stay silent, as the table in the next test shows.
        hm_test::Thing mover = c.make(*tw, {.body = Body::Kinematic, .trigger = true}, journal);
        // Whether the pair overlapped at the previous gap. It starts false because no step has run
        // yet, and it must be carried through the whole list, not reset for each gap.
        bool inside = false;
        for (float gap : gaps) {
            SCOPED_TRACE("gap " + std::to_string(gap));
            // Platform radius plus the mover's reach plus the gap: for the sphere at gap 0.07 that
            // is 1.5 + 0.5 + 0.07 = 2.07. The height of 0.1 keeps the mover's centre within the
            // cylinder's half height of 0.5, so the shortest way between them stays horizontal and
            // equals the gap.
            mover.object->transform().SetPosition({1.5f + c.reach + gap, 0.1f, 0});
            journal.clear();
            PhysicsSteps(*tw);
            const bool now = gap < 0;
            // Overlap now and before is a stay, now only an enter, before only an exit, and
            // neither gives no call. Going from -0.3 to 0.07 has now false and inside true, hence
            // TriggerExit.
            const char* phase =
                now ? (inside ? "TriggerStay" : "TriggerEnter") : (inside ? "TriggerExit" : nullptr);
            // Updated only after the phase is chosen, since the choice needs the previous value.
            inside = now;
            if (phase == nullptr) {
                EXPECT_TRUE(journal.empty());
            } else {
                EXPECT_EQ(journal, (Journal{std::string("platform:") + phase + " mover",
                                            std::string("mover:") + phase + " platform"}));
            }
        }
    }
}

// Which overlapping pairs are reported, by what the two sides are.
TEST(PhysicsContacts, ReportsNeedABodyOnOneSideAndSolidContactsADynamicOne) {
    struct Case {
        const char* name;
        hm_test::ThingOptions a, b;
        const char* expected;  // first call on a, or "" for none
    };
    // An empty pair of braces is a solid without a body. Read together, the rows say that a
    // trigger pair needs a kinematic or dynamic body on at least one side, and a solid pair needs
    // a dynamic one.
    const Case cases[] = {
        {"static trigger, static solid", {.trigger = true}, {}, ""},
        {"static trigger, static trigger", {.trigger = true}, {.trigger = true}, ""},
        {"static trigger, kinematic solid", {.trigger = true}, {.body = Body::Kinematic}, "a:TriggerEnter b"},
        {"static trigger, dynamic solid", {.trigger = true}, {.body = Body::Dynamic}, "a:TriggerEnter b"},
        {"kinematic trigger, static solid",
         {.body = Body::Kinematic, .trigger = true},
         {},
         "a:TriggerEnter b"},
        {"static solid, kinematic solid", {}, {.body = Body::Kinematic}, ""},
        {"kinematic solid, kinematic solid", {.body = Body::Kinematic}, {.body = Body::Kinematic}, ""},
        {"static solid, dynamic solid", {}, {.body = Body::Dynamic}, "a:CollisionEnter b"},
        {"kinematic solid, dynamic solid",
         {.body = Body::Kinematic},
         {.body = Body::Dynamic},
         "a:CollisionEnter b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        hm_test::TestWorld tw;
        MakeSphere(*tw, "a", c.a, journal);
        // The table is const, so the options are copied before the position is filled in; a stays
        // at its default position.
        hm_test::ThingOptions b = c.b;
        b.position = {0.6f, 0, 0};  // overlapping a by 0.4
        MakeSphere(*tw, "b", b, journal);
        PhysicsSteps(*tw);
        if (*c.expected == '\0') {
            // The streamed message is evaluated only when the expectation fails, that is when the
            // journal has a line, so front() is not reached on an empty journal.
            EXPECT_TRUE(journal.empty()) << journal.front();
        } else {
            // One call for each side. This has to be an ASSERT, because journal[0] is read next.
            ASSERT_EQ(journal.size(), 2u);
            EXPECT_EQ(journal[0], c.expected);
        }
    }
}

TEST(PhysicsContacts, DynamicBodiesCollideAndEachSideSeesTheOther) {
    Journal journal;
    hm_test::TestWorld tw;
    hm_test::Thing left = MakeSphere(*tw, "left", {.body = Body::Dynamic, .position = {-1, 0, 0}}, journal);
    hm_test::Thing right = MakeSphere(*tw, "right", {.body = Body::Dynamic, .position = {1, 0, 0}}, journal);
    // The spheres start 2 apart with radii of 0.5, which leaves a gap of 1 closing at 8 units per
    // second. They meet after about an eighth of a second, near x = 0, which is where the hit
    // point is expected.
    left.body->SetVelocity({4, 0, 0});
    right.body->SetVelocity({-4, 0, 0});

    PhysicsSteps(*tw, 30);
    // Both lists must hold an entry before front() is taken from them below, so a missing contact
    // stops the test here.
    ASSERT_FALSE(left.journal->collisions.empty());
    ASSERT_FALSE(right.journal->collisions.empty());
    EXPECT_EQ(journal.front(), "left:CollisionEnter right");
    EXPECT_EQ(journal[1], "right:CollisionEnter left");
    // The contact may last or change over the 30 steps, but its beginning is reported once.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "left:CollisionEnter right"), 1);

    // The first collision as the left sphere received it. The right one is the other party and
    // lies towards +x, so the normal points to -x, and the relative velocity is -4 - 4 = -8: the
    // speed of approach, not what is left after the impact. The right sphere sees the normal
    // mirrored.
    const rt::Collision& hit = left.journal->collisions.front();
    EXPECT_EQ(hit.collider, right.collider);
    EXPECT_EQ(hit.gameObject, right.object);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f) << "the normal points from the other party to the receiver";
    EXPECT_NEAR(hit.point.x, 0.0f, 0.1f);
    EXPECT_NEAR(hit.relativeVelocity.x, -8.0f, 0.5f) << "the other's velocity minus the receiver's";
    EXPECT_NEAR(right.journal->collisions.front().normal.x, 1.0f, 1e-3f);

    EXPECT_LT(left.object->transform().position().x, right.object->transform().position().x)
        << "solid bodies do not pass through each other";
}

TEST(PhysicsContacts, IgnoredPairsNeverCollideNorReport) {
    Journal journal;
    hm_test::TestWorld tw;
    hm_test::Thing left = MakeSphere(*tw, "left", {.body = Body::Dynamic, .position = {-1, 0, 0}}, journal);
    hm_test::Thing right = MakeSphere(*tw, "right", {.body = Body::Dynamic, .position = {1, 0, 0}}, journal);
    // A slab across the path of both spheres, so each would enter it on its way. Only the pair
    // with the left sphere is ignored, which leaves the right one as the control.
    hm_test::Thing zone =
        MakeBox(*tw, "zone", {.trigger = true, .position = {0, 0, 0}}, journal, {0.5f, 5, 5});
    rt::Physics::IgnoreCollision(*left.collider, *right.collider);
    rt::Physics::IgnoreCollision(*zone.collider, *left.collider);
    // Asked with the arguments swapped compared to the call above: the ignored pair has no order.
    EXPECT_TRUE(rt::Physics::GetIgnoreCollision(*right.collider, *left.collider));
    EXPECT_FALSE(rt::Physics::GetIgnoreCollision(*right.collider, *zone.collider));
    left.body->SetVelocity({4, 0, 0});
    right.body->SetVelocity({-4, 0, 0});

    PhysicsSteps(*tw, 30);
    // Searches the whole line, so the left sphere may appear neither as receiver nor as the other
    // party.
    for (const std::string& line : journal) {
        EXPECT_EQ(line.find("left"), std::string::npos) << line;
    }
    EXPECT_NE(std::find(journal.begin(), journal.end(), "zone:TriggerEnter right"), journal.end())
        << "the pairs not ignored still report";
    EXPECT_GT(left.object->transform().position().x, right.object->transform().position().x)
        << "ignored bodies pass through each other";
    // An unchanged speed shows that no contact pushed the sphere, not merely that none was
    // reported.
    EXPECT_NEAR(left.body->velocity().x, 4.0f, 1e-4f);

    // Ignoring a touching pair ends it without an exit; un-ignoring begins it again.
    right.object->transform().SetPosition({0, 0, 0});
    // Stopped inside the zone, so that the pair keeps touching while it is ignored and un-ignored.
    // The step after this lets the contact settle before the journal is cleared.
    right.body->SetVelocity({0, 0, 0});
    PhysicsSteps(*tw);
    journal.clear();
    rt::Physics::IgnoreCollision(*zone.collider, *right.collider);
    PhysicsSteps(*tw, 2);
    EXPECT_TRUE(journal.empty()) << journal.front();
    rt::Physics::IgnoreCollision(*zone.collider, *right.collider, false);
    PhysicsSteps(*tw);
    // An enter, not a stay, although the sphere never left the zone. The right sphere was created
    // before the zone, so its call comes first.
    EXPECT_EQ(journal, (Journal{"right:TriggerEnter zone", "zone:TriggerEnter right"}));

    // Ignored while one side is still inactive, as at a hand-over: it holds once both are live.
    journal.clear();
    // At height 2 it is inside the zone, which reaches up to 2.5, so without the ignored pair it
    // would be reported as soon as it is active.
    hm_test::Thing late = MakeSphere(*tw, "late", {.body = Body::Dynamic, .position = {0, 2, 0}}, journal);
    late.object->SetActive(false);
    rt::Physics::IgnoreCollision(*zone.collider, *late.collider);
    late.object->SetActive(true);
    PhysicsSteps(*tw, 2);
    for (const std::string& line : journal) EXPECT_EQ(line.find("late"), std::string::npos) << line;
}

// Switching a party off by either means ends its contacts silently and hides it.
TEST(PhysicsContacts, DeactivatedObjectsAndDisabledCollidersTakePartInNothing) {
    struct Case {
        const char* name;
        void (*off)(hm_test::Thing&);
        void (*on)(hm_test::Thing&);
    };
    const Case cases[] = {
        {"object deactivated", [](hm_test::Thing& t) { t.object->SetActive(false); },
         [](hm_test::Thing& t) { t.object->SetActive(true); }},
        {"collider disabled", [](hm_test::Thing& t) { t.collider->SetEnabled(false); },
         [](hm_test::Thing& t) { t.collider->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        hm_test::TestWorld tw;
        // The ball at the origin is inside the zone and overlaps the wall at once. Zone and wall
        // have no body, so their own overlap adds nothing to the count of four: two contacts, each
        // told to two sides.
        MakeBox(*tw, "zone", {.trigger = true}, journal, glm::vec3(4.0f));
        MakeBox(*tw, "wall", {.position = {0, 0, 0.5f}}, journal);
        hm_test::Thing ball = MakeSphere(*tw, "ball", {.body = Body::Dynamic}, journal);
        PhysicsSteps(*tw);
        ASSERT_EQ(journal.size(), 4u) << "trigger and solid contact both begin";

        journal.clear();
        c.off(ball);
        PhysicsSteps(*tw, 3);
        EXPECT_TRUE(journal.empty()) << journal.front();
        rt::RaycastHit hit;
        // The ray runs down through the ball's place and may well hit something else, so only a
        // hit on the ball counts as a failure. The collider is read only if Raycast reported a
        // hit.
        EXPECT_FALSE(rt::Physics::Raycast(*tw, {0, 5, 0}, {0, -1, 0}, 10, hit) &&
                     hit.collider == ball.collider);

        c.on(ball);
        PhysicsSteps(*tw);
        // Looks for the zone's line alone rather than a full journal, as the solid wall may have
        // moved the ball in the first step.
        EXPECT_NE(std::find(journal.begin(), journal.end(), "zone:TriggerEnter ball"), journal.end())
            << "coming back begins the contact again";
    }
}

TEST(PhysicsContacts, TheBodysObjectHearsItsChildrensContacts) {
    Journal journal;
    hm_test::TestWorld tw;
    hm_test::Thing platform = MakeBox(*tw, "platform", {.body = Body::Dynamic}, journal, {2, 0.2f, 2});
    // Has no body of its own and hangs under the platform, so its collider belongs to the
    // platform's body. The sphere spans heights 0.3 to 0.9, clear of the platform's thin box,
    // which lets the zone touch the soldier alone.
    hm_test::Thing soldier =
        MakeSphere(*tw, "soldier", {.position = {0.8f, 0.6f, 0}, .parent = &platform.object->transform()},
                   journal, 0.3f);
    soldier.object->SetTag("Soldier");
    MakeBox(*tw, "zone", {.trigger = true, .position = {1.5f, 0.8f, 0}}, journal);
    hm_test::Thing post = MakeBox(*tw, "post", {.position = {-1.4f, 0, 0}}, journal, {1, 1, 1});

    ASSERT_EQ(soldier.collider->attachedRigidbody(), platform.body);
    PhysicsSteps(*tw);
    // Pairs follow the creation order of their colliders, platform before soldier. Within a pair
    // the collider's own object is called before the object that holds the body. The platform's
    // own collider sits on the body's object, so the platform hears the post once, not twice.
    const Journal expected = {
        // The platform's own box touches the post; the post hears the platform box.
        "platform:CollisionEnter post",
        "post:CollisionEnter platform",
        // The soldier's sphere is in the zone; the soldier and the platform both hear it.
        "soldier:TriggerEnter zone",
        "platform:TriggerEnter zone",
        "zone:TriggerEnter soldier",
    };
    EXPECT_EQ(journal, expected);
    ASSERT_EQ(post.journal->collisions.size(), 1u);
    EXPECT_EQ(post.journal->collisions[0].collider, platform.collider);

    // A child's solid contact: the other party is told the child's collider and the body's object.
    journal.clear();
    // Its underside is at 1.05 - 0.2 = 0.85, just below the soldier's top at 0.9, so it meets the
    // soldier and stays well above the platform's box.
    hm_test::Thing crate = MakeBox(*tw, "crate", {.position = {0.8f, 1.05f, 0}}, journal, {0.4f, 0.4f, 0.4f});
    PhysicsSteps(*tw);
    ASSERT_FALSE(crate.journal->collisions.empty());
    // The two fields differ here: collider is the part that was touched, gameObject the owner of
    // the body it belongs to. A handler that wants the soldier must go through the collider.
    const rt::Collision& c = crate.journal->collisions.back();
    EXPECT_EQ(c.collider, soldier.collider);
    EXPECT_EQ(c.gameObject, platform.object);
    EXPECT_EQ(c.collider->gameObject().tag(), "Soldier");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "platform:CollisionEnter crate"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "soldier:CollisionEnter crate"), journal.end());
}

TEST(PhysicsContacts, CallsComeInTheOrderTheCollidersWereCreated) {
    Journal journal;
    hm_test::TestWorld tw;
    // Created first, placed last along x: the order must not follow space or Bullet's lists.
    MakeBox(*tw, "zone", {.trigger = true}, journal, {10, 1, 1});
    for (const char* name : {"c3", "c1", "c4", "c2"}) {
        // Takes the position from the digit in the name: c3, c1, c4 and c2 land at x = 1, 3, 0 and
        // 2. Neither the order along x nor the order of the names matches the order of creation.
        const float x = static_cast<float>(name[1] - '0');
        MakeSphere(*tw, name, {.body = Body::Kinematic, .position = {4.0f - x, 0, 0}}, journal, 0.3f);
    }
    PhysicsSteps(*tw);
    Journal zoneCalls;
    // Keeps lines that start with "zone:"; rfind with position 0 can match only at the start. The
    // spheres' own calls are left out, since only the zone's order is under test.
    for (const std::string& line : journal)
        if (line.rfind("zone:", 0) == 0) zoneCalls.push_back(line);
    EXPECT_EQ(zoneCalls, (Journal{"zone:TriggerEnter c3", "zone:TriggerEnter c1", "zone:TriggerEnter c4",
                                  "zone:TriggerEnter c2"}));
}

// A pile of boxes: the same scene gives the same journal and the same poses, bit for bit.
TEST(PhysicsContacts, RunsRepeatExactly) {
    // Each run builds its own world, so nothing carries over from the first to the second. The
    // poses come back as seven floats a box, 56 in all, and the calls go to the caller's journal.
    auto run = [](Journal& journal) {
        hm_test::TestWorld tw;
        MakeBox(*tw, "floor", {}, journal, {20, 1, 20});
        std::vector<hm_test::Thing> boxes;
        for (int i = 0; i < 8; ++i) {
            // Each box starts 1.1 above the one before with small sideways offsets that repeat:
            // box 4 is at x = 0.3, y = 5.4, z = 0. With sides of 0.8 the boxes start apart and
            // fall into a leaning pile.
            hm_test::Thing box = MakeBox(
                *tw, "box" + std::to_string(i),
                {.body = Body::Dynamic, .position = {0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)}},
                journal, glm::vec3(0.8f));
            box.body->SetUseGravity(true);
            box.object->transform().SetEulerAngles({0, 17.0f * i, 0});
            boxes.push_back(box);
        }
        PhysicsSteps(*tw, 120);
        std::vector<float> poses;
        for (const hm_test::Thing& b : boxes) {
            const glm::vec3 p = b.object->transform().position();
            const glm::quat q = b.object->transform().rotation();
            poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return poses;
    };
    Journal first, second;
    const std::vector<float> a = run(first);
    const std::vector<float> b = run(second);
    // Compares the floats exactly, with no tolerance: a difference in the last bit of one pose is
    // a failure.
    EXPECT_EQ(a, b);
    EXPECT_EQ(first, second);
    // Guards the two comparisons above, which would also hold if the boxes never met and both
    // journals were empty.
    EXPECT_GT(first.size(), 100u) << "the boxes did land on each other";
}

// Handlers may switch colliders off, make new ones and destroy objects while
// calls are being delivered; nothing is said about a collider once it is off.
TEST(PhysicsContacts, HandlersMayChangeTheSceneWhileContactsAreDelivered) {
    Journal journal;
    hm_test::TestWorld tw;
    hm_test::Thing mine = MakeBox(*tw, "mine", {.trigger = true}, journal, glm::vec3(3.0f));
    hm_test::Thing truck = MakeSphere(*tw, "truck", {.body = Body::Kinematic}, journal);
    hm_test::Thing bike =
        MakeSphere(*tw, "bike", {.body = Body::Kinematic, .position = {0.5f, 0, 0}}, journal);

    // On the truck's entry it makes three changes in the middle of delivery: a collider goes off,
    // another object is destroyed and a new one appears inside the trigger. The pointers must be
    // set before the first step, as the handler uses them unchecked.
    struct Blast : rt::Component {
        hm_test::Thing* truck = nullptr;
        hm_test::Thing* bike = nullptr;
        std::vector<std::string>* journal = nullptr;
        void OnTriggerEnter(rt::Collider& other) override {
            // Entries by others, such as the debris it creates itself, must not set it off again,
            // or each new sphere would bring another.
            if (&other != truck->collider) return;
            truck->collider->SetEnabled(false);
            // The bike is still named in this step's calls, so its destruction does not cut short
            // a contact already being delivered, unlike switching a collider off.
            world().Destroy(*bike->object);
            hm_test::MakeSphere(world(), "debris", {.body = Body::Kinematic}, *journal);
        }
    };
    auto* blast = mine.object->AddComponent<Blast>();
    blast->truck = &truck;
    blast->bike = &bike;
    blast->journal = &journal;

    PhysicsSteps(*tw);
    // The mine's journal comes before its Blast, so it notes the truck; the
    // truck's side is then off, the bike's contact is still delivered this step.
    EXPECT_EQ(journal,
              (Journal{"mine:TriggerEnter truck", "mine:TriggerEnter bike", "bike:TriggerEnter mine"}));
    journal.clear();
    PhysicsSteps(*tw, 2);
    // The debris was made during the previous step's calls and enters in the first of these two
    // steps, then stays in the second. Truck and bike are gone without an exit call.
    EXPECT_EQ(journal, (Journal{"mine:TriggerEnter debris", "debris:TriggerEnter mine",
                                "mine:TriggerStay debris", "debris:TriggerStay mine"}));
}

// A handler that switches the other collider off ends that contact for the
// components after it and for the other side, and for nothing else.
TEST(PhysicsContacts, AContactAHandlerEndsIsDeliveredNoFurther) {
    Journal journal;
    hm_test::TestWorld tw;
    // Picks its target by name, so the cart that enters in the same step is left alone and shows
    // that other contacts go on.
    struct Closer : rt::Component {
        void OnTriggerEnter(rt::Collider& other) override {
            if (other.gameObject().name() == "ball") other.SetEnabled(false);
        }
    };
    rt::GameObject& gate = tw->CreateObject("gate");
    // Added before the ContactJournal, because components are called in the order they were added.
    // The other way round, the journal would note the ball before its collider goes off.
    gate.AddComponent<Closer>();
    gate.AddComponent<rt::BoxCollider>()->SetIsTrigger(true);
    gate.AddComponent<hm_test::ContactJournal>()->journal = &journal;
    MakeSphere(*tw, "ball", {.body = Body::Kinematic}, journal);
    MakeSphere(*tw, "cart", {.body = Body::Kinematic, .position = {0.3f, 0, 0}}, journal);

    PhysicsSteps(*tw);
    // No line names the ball: the gate's journal comes after the Closer, and the ball's own side
    // is called after the gate's.
    EXPECT_EQ(journal, (Journal{"gate:TriggerEnter cart", "cart:TriggerEnter gate"}));
}

}  // namespace

// Objects that stand still keep what was worked out for them (bounds, trigger
// shapes, a kinematic body's velocities) until they move; however they come
// to move, they must then meet what is where they now stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/runtime/physics/physics_test_support.hpp"
#include "tests/support/test_world.hpp"

namespace {

using hm_test::Body;
using hm_test::MakeBox;
using hm_test::MakeSphere;
using hm_test::PhysicsSteps;
using Journal = std::vector<std::string>;

// Far enough for a unit box, whose near face is then at 4.5, to stay clear of the probe, which
// reaches 0.5 from the origin.
constexpr glm::vec3 kAway{5, 0, 0};

// An object with a kinematic body and no collider of its own, to carry children.
rt::GameObject& KinematicCarrier(rt::World& w) {
    // The world holds the object and callers get a reference, so it may be used only as long as
    // that world lives.
    rt::GameObject& carrier = w.CreateObject("carrier");
    rt::Rigidbody* body = carrier.AddComponent<rt::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    return carrier;
}

// Something that stood still away from the probe, and how it then comes to
// overlap the probe at the origin.
struct Mover {
    hm_test::Thing thing;
    // Runs after the resting steps and works on objects of the case's world, so it must not be
    // called once that world is gone.
    std::function<void()> move;
};

// A box collider on its own object below `parent`, with a journal.
hm_test::Thing ChildBox(rt::World& world, const std::string& name, rt::Transform& parent,
                        const glm::vec3& localPosition, bool trigger, Journal& journal) {
    // Unlike MakeBox, this places the box relative to its parent and adds no Rigidbody, so moving
    // the parent alone carries it along. The box keeps the collider's default size.
    hm_test::Thing t;
    t.object = &world.CreateObject(name, &parent);
    t.object->transform().SetLocalPosition(localPosition);
    auto* box = t.object->AddComponent<rt::BoxCollider>();
    box->SetIsTrigger(trigger);
    t.collider = box;
    t.journal = t.object->AddComponent<hm_test::ContactJournal>();
    t.journal->journal = &journal;
    return t;
}

// Runs every case against both probes, each pair in a fresh world. The mover first rests out of
// reach for some steps, so that anything kept for it has settled; then one change brings it to the
// probe and a single step must report the contact. A new way of moving an object belongs in the
// table as a case whose mover starts clear of the probe and is named "mover", since the journal is
// searched for that name.
TEST(StandingStill, AnObjectLeftStandingMeetsWhatIsWhereItNowStands) {
    struct Case {
        const char* name;
        bool trigger;  // whether the mover's contact with a solid probe is a trigger one
        std::function<Mover(rt::World&, Journal&)> make;
    };
    const Case cases[] = {
        {"static box moved through its parent", false,
         [](rt::World& w, Journal& j) {
             rt::GameObject& parent = w.CreateObject("parent");
             parent.transform().SetPosition(kAway);
             hm_test::Thing t = ChildBox(w, "mover", parent.transform(), glm::vec3(0.0f), false, j);
             // The box's own local position never changes. At 0.8 it spans 0.3 to 1.3 and overlaps
             // the probe's edge at 0.5. The captured parent is itself a reference to the world's
             // object, so it stays valid after this function returns.
             return Mover{t, [&parent] { parent.transform().SetPosition({0.8f, 0, 0}); }};
         }},
        {"static trigger moved through its grandparent", true,
         [](rt::World& w, Journal& j) {
             rt::GameObject& top = w.CreateObject("top");
             rt::GameObject& middle = w.CreateObject("middle", &top.transform());
             top.transform().SetPosition(kAway);
             hm_test::Thing t = ChildBox(w, "mover", middle.transform(), glm::vec3(0.0f), true, j);
             // The move comes from two levels up, so a check of the direct parent's local position
             // alone would miss it.
             return Mover{t, [&top] { top.transform().SetPosition(glm::vec3(0.0f)); }};
         }},
        {"static box re-parented", false,
         [](rt::World& w, Journal& j) {
             rt::GameObject& far = w.CreateObject("far");
             rt::GameObject& near = w.CreateObject("near");
             far.transform().SetPosition(kAway);
             near.transform().SetPosition({0.8f, 0, 0});
             hm_test::Thing t = ChildBox(w, "mover", far.transform(), glm::vec3(0.0f), false, j);
             rt::GameObject* object = t.object;
             // With false the box keeps its local position and so jumps from the far parent to the
             // near one at 0.8. Keeping its world position instead would leave it at 5, out of
             // reach.
             return Mover{t, [object, &near] { object->transform().SetParent(&near.transform(), false); }};
         }},
        {"static box scaled up", false,
         [](rt::World& w, Journal& j) {
             hm_test::Thing t = MakeBox(w, "mover", {.position = {1.5f, 0, 0}}, j);
             rt::GameObject* object = t.object;
             // The near face moves from 1.5 - 0.5 = 1 to 1.5 - 1.5 = 0, past the probe's edge at
             // 0.5, while the position stays as it was.
             return Mover{t, [object] { object->transform().SetLocalScale(glm::vec3(3.0f)); }};
         }},
        {"static trigger grown", true,
         [](rt::World& w, Journal& j) {
             hm_test::Thing t = MakeBox(w, "mover", {.trigger = true, .position = {1.5f, 0, 0}}, j);
             auto* box = static_cast<rt::BoxCollider*>(t.collider);
             // Here only the collider's size changes and the transform is left alone, so watching
             // transforms would not be enough to notice it.
             return Mover{t, [box] { box->SetSize(glm::vec3(3.0f)); }};
         }},
        {"static sphere grown", false,
         [](rt::World& w, Journal& j) {
             hm_test::Thing t = MakeSphere(w, "mover", {.position = {1.5f, 0, 0}}, j);
             auto* sphere = static_cast<rt::SphereCollider*>(t.collider);
             return Mover{t, [sphere] { sphere->SetRadius(1.5f); }};
         }},
        {"static capsule turned towards the probe", false,
         [](rt::World& w, Journal& j) {
             // Standing at x 2 with radius 0.3, the capsule is out of reach until it lies along x.
             // Half its height is 1.7, so it then reaches to x 0.3 or nearer, inside the probe's
             // 0.5.
             hm_test::Thing t = hm_test::MakeThing<rt::CapsuleCollider>(w, "mover", {.position = {2, 0, 0}},
                                                                        j, [](rt::CapsuleCollider& c) {
                                                                            c.SetRadius(0.3f);
                                                                            c.SetHeight(3.4f);
                                                                        });
             auto* capsule = static_cast<rt::CapsuleCollider*>(t.collider);
             return Mover{t, [capsule] { capsule->SetDirection(0); }};
         }},
        {"static cylinder widened", false,
         [](rt::World& w, Journal& j) {
             hm_test::Thing t = hm_test::MakeThing<rt::CylinderCollider>(
                 w, "mover", {.position = {1.5f, 0, 0}}, j, [](rt::CylinderCollider&) {});
             auto* cylinder = static_cast<rt::CylinderCollider*>(t.collider);
             // The cylinder starts with its default measures; a radius of 1.5 brings its side to x
             // 0.
             return Mover{t, [cylinder] { cylinder->SetRadius(1.5f); }};
         }},
        {"static box switched off, moved and switched on", false,
         [](rt::World& w, Journal& j) {
             hm_test::Thing t = MakeBox(w, "mover", {.position = kAway}, j);
             rt::GameObject* object = t.object;
             rt::Collider* collider = t.collider;
             // All three changes fall between two steps, so the collider is on before and after,
             // and no step sees it switched off. The new place must still be noticed.
             return Mover{t, [object, collider] {
                              collider->SetEnabled(false);
                              object->transform().SetPosition({0.8f, 0, 0});
                              collider->SetEnabled(true);
                          }};
         }},
        {"kinematic box moved by code", false,
         [](rt::World& w, Journal& j) {
             hm_test::Thing t = MakeBox(w, "mover", {.body = Body::Kinematic, .position = kAway}, j);
             rt::GameObject* object = t.object;
             return Mover{t, [object] { object->transform().SetPosition({0.8f, 0, 0}); }};
         }},
        {"kinematic body's child box moved on the body", false,
         [](rt::World& w, Journal& j) {
             rt::GameObject& carrier = KinematicCarrier(w);
             hm_test::Thing t = ChildBox(w, "mover", carrier.transform(), kAway, false, j);
             rt::GameObject* object = t.object;
             // The carrier itself stays put; only the child's place on it changes. Looking at the
             // body's motion alone would leave the box at 5.
             return Mover{t, [object] { object->transform().SetLocalPosition({0.8f, 0, 0}); }};
         }},
        {"trigger carried by a kinematic body moved by code", true,
         [](rt::World& w, Journal& j) {
             rt::GameObject& carrier = KinematicCarrier(w);
             carrier.transform().SetPosition(kAway);
             hm_test::Thing t = ChildBox(w, "mover", carrier.transform(), glm::vec3(0.0f), true, j);
             // The carrier has no collider, so the contact can only come from the child trigger
             // that rides on it.
             return Mover{t, [&carrier] { carrier.transform().SetPosition(glm::vec3(0.0f)); }};
         }},
    };
    // A dynamic solid sphere, and a trigger sphere carried by a kinematic body
    // (trigger pairs of two such objects are decided in closed form).
    struct Probe {
        const char* name;
        bool trigger;
        Body body;
    };
    // The probes stand at the origin with the default radius of 0.5, which all the distances in
    // the cases rely on.
    const Probe probes[] = {{"solid dynamic probe", false, Body::Dynamic},
                            {"carried trigger probe", true, Body::Kinematic}};
    for (const Case& c : cases) {
        for (const Probe& p : probes) {
            SCOPED_TRACE(std::string(c.name) + ", " + p.name);
            Journal journal;
            hm_test::TestWorld tw;
            MakeSphere(*tw, "probe", {.body = p.body, .trigger = p.trigger}, journal);
            Mover mover = c.make(*tw, journal);
            PhysicsSteps(*tw, 5);
            // This also proves that the case starts clear of the probe. The message is built only
            // on failure, when the journal has at least one entry, so front() is valid.
            ASSERT_TRUE(journal.empty()) << journal.front();

            mover.move();
            PhysicsSteps(*tw);
            // A trigger on either side turns the contact into a trigger call: a solid box meeting
            // the carried trigger probe is expected as "probe:TriggerEnter mover", and only two
            // solid objects give CollisionEnter.
            const std::string kind = c.trigger || p.trigger ? "TriggerEnter" : "CollisionEnter";
            // Searches for the line instead of comparing the whole journal, because the mover has
            // a journal component too and writes its own calls into the same list.
            EXPECT_NE(std::find(journal.begin(), journal.end(), "probe:" + kind + " mover"), journal.end())
                << (journal.empty() ? std::string("no contact") : journal.front());
        }
    }
}

// A kinematic body that stood still after a move has no velocity left to
// shove with, and gets its move's velocity again when it moves once more.
TEST(StandingStill, AKinematicBodyShovesOnlyWhileItMoves) {
    // The ball is added only after the pusher has rested, so a velocity left over from the first
    // move would show as a shove.
    Journal journal;
    hm_test::TestWorld tw;
    hm_test::Thing pusher =
        MakeBox(*tw, "pusher", {.body = Body::Kinematic, .position = {-3, 0, 0}}, journal);
    // Two units in one 0.02 step amount to a speed of 100. The front face ends at -0.5, just where
    // the near side of the ball will be.
    pusher.object->transform().SetPosition({-1.0f, 0, 0});  // a fast move, then still
    PhysicsSteps(*tw, 5);
    hm_test::Thing ball = MakeSphere(*tw, "ball", {.body = Body::Dynamic}, journal);
    PhysicsSteps(*tw, 5);
    EXPECT_NEAR(ball.object->transform().position().x, 0.0f, 1e-3f) << "touched, not shoved";

    // The move of 0.2 in 0.02 amounts to a speed of 10 and pushes the face to -0.3, into the ball.
    // The bound of 1 asks only for a clear shove, not for the full speed.
    pusher.object->transform().SetPosition({-0.8f, 0, 0});
    PhysicsSteps(*tw);
    EXPECT_GT(ball.body->velocity().x, 1.0f) << "shoved by a move of 0.2 in one step";
}

}  // namespace

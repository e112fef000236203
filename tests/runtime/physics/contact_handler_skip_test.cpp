#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/physics/physics.hpp"
#include "tests/runtime/physics/physics_test_support.hpp"
#include "tests/support/test_world.hpp"

namespace {

using Journal = std::vector<std::string>;

// Writes "receiver/label:Phase other" for the handlers its type overrides.
struct Recorder : rt::Component {
    Journal* journal = nullptr;
    std::string label;
    void Note(const char* phase, const rt::Collider& other) {
        journal->push_back(gameObject().name() + "/" + label + ":" + phase + " " + other.gameObject().name());
    }
};
struct HearsAll : Recorder {
    void OnTriggerEnter(rt::Collider& o) override { Note("TriggerEnter", o); }
    void OnTriggerStay(rt::Collider& o) override { Note("TriggerStay", o); }
    void OnTriggerExit(rt::Collider& o) override { Note("TriggerExit", o); }
    void OnCollisionEnter(const rt::Collision& c) override { Note("CollisionEnter", *c.collider); }
    void OnCollisionStay(const rt::Collision& c) override { Note("CollisionStay", *c.collider); }
    void OnCollisionExit(const rt::Collision& c) override { Note("CollisionExit", *c.collider); }
};
struct HearsEnters : Recorder {
    void OnTriggerEnter(rt::Collider& o) override { Note("TriggerEnter", o); }
    void OnCollisionEnter(const rt::Collision& c) override { Note("CollisionEnter", *c.collider); }
};
struct HearsStaysAndExits : Recorder {
    void OnTriggerStay(rt::Collider& o) override { Note("TriggerStay", o); }
    void OnTriggerExit(rt::Collider& o) override { Note("TriggerExit", o); }
    void OnCollisionStay(const rt::Collision& c) override { Note("CollisionStay", *c.collider); }
    void OnCollisionExit(const rt::Collision& c) override { Note("CollisionExit", *c.collider); }
};
// One handler of each kind, so a base call of one kind must not silence the other.
struct HearsTriggerEnterAndCollisionStay : Recorder {
    void OnTriggerEnter(rt::Collider& o) override { Note("TriggerEnter", o); }
    void OnCollisionStay(const rt::Collision& c) override { Note("CollisionStay", *c.collider); }
};
struct HearsNothing : Recorder {};

// A collider on a child of its body's object, so contact calls go to both;
// on each, components overriding different handlers, and some none, in
// between. Moving in and out of a trigger and a solid twice, every
// overriding component must get each of its calls in the order of the
// components, which the component hearing everything (first on each
// receiver) lays out.
TEST(ContactHandlerSkip, OverridingComponentsGetEveryCallInOrderWhileTheOthersArePassedOver) {
    hm_test::TestWorld tw;
    Journal journal;

    rt::GameObject& gate = tw->CreateObject("gate");
    gate.AddComponent<rt::BoxCollider>()->SetIsTrigger(true);
    rt::GameObject& crate = tw->CreateObject("crate");
    crate.transform().SetPosition({0.8f, 0, 0});
    crate.AddComponent<rt::Rigidbody>()->SetIsKinematic(true);
    crate.AddComponent<rt::SphereCollider>()->SetRadius(0.5f);

    rt::GameObject& carrier = tw->CreateObject("carrier");
    auto* body = carrier.AddComponent<rt::Rigidbody>();
    body->SetUseGravity(false);
    rt::GameObject& hull = tw->CreateObject("hull", &carrier.transform());
    hull.AddComponent<rt::SphereCollider>()->SetRadius(0.5f);

    struct Listener {
        const char* label;
        std::set<std::string> phases;  // the handlers its type overrides
    };
    const std::set<std::string> all = {"TriggerEnter",   "TriggerStay",   "TriggerExit",
                                       "CollisionEnter", "CollisionStay", "CollisionExit"};
    const std::set<std::string> enters = {"TriggerEnter", "CollisionEnter"};
    const std::set<std::string> staysAndExits = {"TriggerStay", "TriggerExit", "CollisionStay",
                                                 "CollisionExit"};
    const std::set<std::string> mixed = {"TriggerEnter", "CollisionStay"};
    std::map<std::string, std::vector<Listener>> listeners;
    auto add = [&]<class T>(rt::GameObject& on, const char* label, const std::set<std::string>& phases) {
        T* r = on.AddComponent<T>();
        r->journal = &journal;
        r->label = label;
        listeners[on.name()].push_back({label, phases});
    };
    add.operator()<HearsAll>(hull, "all", all);
    add.operator()<HearsNothing>(hull, "none", {});
    add.operator()<HearsEnters>(hull, "enters", enters);
    add.operator()<HearsTriggerEnterAndCollisionStay>(hull, "mixed", mixed);
    add.operator()<HearsStaysAndExits>(hull, "staysExits", staysAndExits);
    add.operator()<HearsAll>(carrier, "all", all);
    add.operator()<HearsStaysAndExits>(carrier, "staysExits", staysAndExits);
    add.operator()<HearsNothing>(carrier, "none", {});
    add.operator()<HearsEnters>(carrier, "enters", enters);
    add.operator()<HearsTriggerEnterAndCollisionStay>(carrier, "mixed", mixed);

    for (float x : {-3.0f, 0.0f, 0.0f, 0.0f, -3.0f, 0.0f, 0.0f, -3.0f}) {
        carrier.transform().SetPosition({x, 0, 0});
        body->SetVelocity(glm::vec3(0.0f));
        hm_test::PhysicsSteps(*tw);
    }

    // Expected: after each line of a receiver's first component, that of
    // every component on it whose type overrides that handler.
    Journal expected;
    std::map<std::string, int> heard;
    for (const std::string& line : journal) {
        const size_t slash = line.find('/'), colon = line.find(':'), space = line.find(' ');
        if (line.compare(slash + 1, colon - slash - 1, "all") != 0) continue;
        const std::string receiver = line.substr(0, slash);
        const std::string phase = line.substr(colon + 1, space - colon - 1);
        const std::string other = line.substr(space + 1);
        ++heard[phase];
        for (const Listener& l : listeners[receiver])
            if (l.phases.count(phase))
                expected.push_back(receiver + "/" + l.label + ":" + phase + " " + other);
    }
    EXPECT_EQ(journal, expected);
    for (const std::string& phase : all)
        EXPECT_GE(heard[phase], 4) << phase << ": twice on each receiver, so a later call is past the first";
}

}  // namespace

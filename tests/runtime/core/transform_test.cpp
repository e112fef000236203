/*
 * Changes small hierarchies of transforms and checks that the world values read back agree with
 * the local values they come from. World values are remembered between reads, so the usual pattern
 * is to read, change something higher up and read again. Near compares with numbers worked out by
 * hand, while Fresh compares exactly with values rebuilt by FreshMatrix and FreshRotation. Other
 * tests cover MovedTransforms, which hands over watched transforms after a write at or above them,
 * and the order of siblings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "runtime/core/detail/moved_transforms.hpp"
#include "tests/support/test_world.hpp"

namespace {

// Each component must be less than 1e-4 off, so a NaN fails as well. Returning an AssertionResult
// lets EXPECT_TRUE print both vectors.
testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected) {
    if (glm::all(glm::lessThan(glm::abs(actual - expected), glm::vec3(1e-4f))))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// World values made from scratch out of the local ones.
glm::mat4 FreshMatrix(const rt::Transform& t) {
    // Scale applies first, then rotation, then translation. Only local values and the parent link
    // are read, so nothing remembered can slip in, and the recursion ends at the root. The order
    // of the products matters, because Fresh compares the result exactly.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) *
                            glm::toMat4(t.localRotation()) * glm::scale(glm::mat4(1.0f), t.localScale());
    return t.parent() != nullptr ? FreshMatrix(*t.parent()) * local : local;
}

// Ancestors multiply from the left, with a normalize after each product. A root returns its local
// rotation untouched. Fresh compares the bits, so adding or leaving out a normalize here would
// make it fail. Scale plays no part.
glm::quat FreshRotation(const rt::Transform& t) {
    return t.parent() != nullptr ? glm::normalize(FreshRotation(*t.parent()) * t.localRotation())
                                 : t.localRotation();
}

testing::AssertionResult Fresh(const rt::Transform& t) {
    // Reads matrix, position and rotation, so a call to Fresh also fills whatever the transform
    // remembers. Tests use this to prime the values before a change.
    const glm::mat4 matrix = t.localToWorld();
    const glm::mat4 freshMatrix = FreshMatrix(t);
    const glm::vec3 position = t.position();
    // Made from the parent's matrix and the local position, not taken from the last column of the
    // transform's own matrix.
    const glm::vec3 freshPosition =
        t.parent() != nullptr ? glm::vec3(FreshMatrix(*t.parent()) * glm::vec4(t.localPosition(), 1.0f))
                              : t.localPosition();
    const glm::quat rotation = t.rotation();
    const glm::quat freshRotation = FreshRotation(t);
    // Exact on purpose of the comparison: no tolerance is given. The == used here and for the
    // position takes 0 and -0 as equal.
    if (!(matrix == freshMatrix))
        return testing::AssertionFailure() << t.gameObject().name() << ": stale world matrix";
    if (!(position == freshPosition))
        return testing::AssertionFailure() << t.gameObject().name() << ": stale position";
    // Compares bits, so unlike the two checks above it tells 0 from -0.
    if (std::memcmp(&rotation, &freshRotation, sizeof rotation) != 0)
        return testing::AssertionFailure() << t.gameObject().name() << ": stale rotation";
    return testing::AssertionSuccess();
}

// World positions are remembered between reads; each case reads once, changes
// something up the chain, and reads again.
TEST(Transform, WorldPositionFollowsEveryChangeUpTheChain) {
    hm_test::TestWorld tw;
    rt::GameObject& a = tw->CreateObject("A");
    rt::GameObject& b = tw->CreateObject("B", &a.transform());
    rt::GameObject& c = tw->CreateObject("C", &b.transform());
    rt::Transform& leaf = c.transform();
    leaf.SetLocalPosition({1, 0, 0});
    b.transform().SetLocalPosition({0, 2, 0});
    // This read makes the leaf remember a position. Without it the first change below would have
    // nothing stale to expose.
    EXPECT_TRUE(Near(leaf.position(), {1, 2, 0}));

    a.transform().SetLocalPosition({10, 0, 0});  // the grandparent
    EXPECT_TRUE(Near(leaf.position(), {11, 2, 0}));
    // The doubled scale reaches all below A but not A's own position: 10 + 2 * 1 = 12 and 2 * 2 =
    // 4.
    a.transform().SetLocalScale(glm::vec3(2.0f));
    EXPECT_TRUE(Near(leaf.position(), {12, 4, 0}));
    // The turn about z takes the leaf's (1, 0, 0) to (0, 1, 0). With B's offset that is (0, 3, 0),
    // doubled (0, 6, 0), and A adds 10 in x.
    b.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    EXPECT_TRUE(Near(leaf.position(), {10, 6, 0}));
    // The new offset lies on the turning axis, so the rotation leaves it alone: (0, 2, 1) doubled
    // is (0, 4, 2), plus 10 in x.
    leaf.SetLocalPosition({0, 0, 1});
    EXPECT_TRUE(Near(leaf.position(), {10, 4, 2}));
    // The matrix keeps the world position in its fourth column, and the two ways of reading it
    // must agree.
    EXPECT_TRUE(Near(glm::vec3(leaf.localToWorld()[3]), leaf.position()));
}

TEST(Transform, WorldPositionFollowsAReparentingAnywhereInTheChain) {
    hm_test::TestWorld tw;
    // Parents that have not changed for a long time next to ones that just
    // did: a new chain must never pass for the one the matrix was made under.
    rt::GameObject& still = tw->CreateObject("Still");
    still.transform().SetLocalPosition({100, 0, 0});
    rt::GameObject& busy = tw->CreateObject("Busy");
    // Fifty writes, of which the last leaves y at 49.
    for (int i = 0; i < 50; ++i) busy.transform().SetLocalPosition({0, static_cast<float>(i), 0});
    rt::GameObject& middle = tw->CreateObject("Middle", &busy.transform());
    rt::GameObject& leaf = tw->CreateObject("Leaf", &middle.transform());
    leaf.transform().SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(Near(leaf.transform().position(), {1, 49, 0}));

    // With false the local values are kept and the world position changes: 100 from the new parent
    // plus the leaf's own 1.
    middle.transform().SetParent(&still.transform(), false);  // the leaf's parent moves, not the leaf
    EXPECT_TRUE(Near(leaf.transform().position(), {101, 0, 0}));
    leaf.transform().SetParent(&busy.transform(), false);
    EXPECT_TRUE(Near(leaf.transform().position(), {1, 49, 0}));
    // Without a parent the world position is the local one.
    leaf.transform().SetParent(nullptr, false);
    EXPECT_TRUE(Near(leaf.transform().position(), {1, 0, 0}));
}

TEST(Transform, ACopyStandsWhereItsParentPutsIt) {
    hm_test::TestWorld tw;
    rt::GameObject& original = tw->CreateObject("Original");
    rt::GameObject& child = tw->CreateObject("Child", &original.transform());
    child.transform().SetLocalPosition({0, 1, 0});
    original.transform().SetLocalPosition({5, 0, 0});
    // Makes the child remember (5, 1, 0) before it is copied. A copy that took this over would
    // stand in the wrong place.
    EXPECT_TRUE(Near(child.transform().position(), {5, 1, 0}));

    rt::GameObject& holder = tw->CreateObject("Holder");
    holder.transform().SetLocalPosition({0, 0, 7});
    rt::GameObject& copy = tw->Instantiate(original, &holder.transform());
    // Local values are kept under the new parent, so the offsets add up: 7 in z from the holder, 5
    // in x from the copied root and 1 in y from its child.
    EXPECT_TRUE(Near(copy.transform().GetChild(0).position(), {5, 1, 7}));
    EXPECT_TRUE(Near(child.transform().position(), {5, 1, 0}));
}

// The world matrix is glm's product of translate * rotate * scale down the
// chain, odd scales included (a zero may come out with the other sign).
TEST(Transform, WorldMatrixIsGlmsProduct) {
    // One object's local values. A case holds two: the parent, then its child.
    struct Local {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    auto plain = [](const Local& l) {
        return glm::translate(glm::mat4(1.0f), l.position) * glm::toMat4(l.rotation) *
               glm::scale(glm::mat4(1.0f), l.scale);
    };
    const glm::quat turned = glm::normalize(glm::quat(0.3f, -0.5f, 0.7f, -0.1f));
    // Picked for awkward arithmetic: negative zeros, negative and zero scales, 1e7 beside 2e-7 in
    // one position, and a child whose rotation undoes its parent's. The quaternions are written w
    // first.
    const Local cases[][2] = {
        {{{0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}}, {{-0.0f, 0, -0.0f}, {1, 0, 0, 0}, {1, 1, 1}}},
        {{{-0.0f, -3, 0}, {1, -0.0f, 0, -0.0f}, {-1, 1, -0.0f}},
         {{0, -0.0f, 2}, {-0.0f, 0, 1, 0}, {1, -2, 1}}},
        {{{1e7f, -2e-7f, 3}, turned, {0.01f, 0.01f, 0.01f}},
         {{0.1f, 0.2f, 0.3f}, glm::conjugate(turned), {3, 5, 7}}},
        {{{4, 5, 6}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), {1, 1, 1}},
         {{-1, 0, 1}, glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0)), {2, 2, 2}}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        hm_test::TestWorld tw;
        rt::GameObject& parent = tw->CreateObject("Parent");
        rt::GameObject& child = tw->CreateObject("Child", &parent.transform());
        const Local& p = cases[i][0];
        const Local& c = cases[i][1];
        parent.transform().SetLocalPosition(p.position);
        parent.transform().SetLocalRotation(p.rotation);
        parent.transform().SetLocalScale(p.scale);
        child.transform().SetLocalPosition(c.position);
        child.transform().SetLocalRotation(c.rotation);
        child.transform().SetLocalScale(c.scale);
        // The same rotations the transforms hold (they keep them normalized).
        const Local pl{p.position, parent.transform().localRotation(), p.scale};
        // The values are read back from the transforms, as normalizing may change the last bits
        // and the comparison below has no tolerance.
        const Local cl{c.position, child.transform().localRotation(), c.scale};
        // The == on floats takes 0 and -0 as equal, which is the only difference let through.
        EXPECT_TRUE(child.transform().localToWorld() == plain(pl) * plain(cl)) << "case " << i;
        EXPECT_TRUE(parent.transform().localToWorld() == plain(pl)) << "case " << i;
    }
}

TEST(Transform, WorldRotationFollowsEveryChangeUpTheChain) {
    hm_test::TestWorld tw;
    rt::GameObject& a = tw->CreateObject("A");
    rt::GameObject& b = tw->CreateObject("B", &a.transform());
    rt::GameObject& c = tw->CreateObject("C", &b.transform());
    rt::GameObject& other = tw->CreateObject("Other");
    const glm::quat yaw = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const glm::quat roll = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1));
    // A quaternion and its negative are the same turn, so the absolute value of the dot product is
    // compared with 1.
    auto expect = [&](const glm::quat& q, const char* what) {
        const glm::quat r = c.transform().rotation();
        EXPECT_NEAR(std::fabs(glm::dot(r, q)), 1.0f, 1e-5f) << what;
    };
    c.transform().SetLocalRotation(roll);
    expect(roll, "its own");
    // The ancestor's turn stands on the left of the product and the leaf's own on the right.
    a.transform().SetLocalRotation(yaw);
    expect(yaw * roll, "the grandparent turned");
    b.transform().SetLocalRotation(yaw);
    expect(yaw * yaw * roll, "the parent turned");
    // Set before the move, so that the re-parenting alone has to bring this turn to the leaf.
    other.transform().SetLocalRotation(roll);
    b.transform().SetParent(&other.transform(), false);
    expect(roll * yaw * roll, "the parent moved under another object");
    // A's yaw dropped out when B left it, and now the other parent's roll goes too. B's own yaw
    // and the leaf's roll remain.
    b.transform().SetParent(nullptr, false);
    expect(yaw * roll, "the parent made a root");
}

// A system watching a transform hears of every write at or above it, also of
// one that keeps the bits a value holds (the physics takes code placing a
// body as a teleport); the world values stay as they were. Each case watches
// the leaf of A > B > C, drains, makes its changes and drains again.
TEST(Transform, WatchersHearOfEveryWriteAtOrAbove) {
    struct Case {
        const char* what;
        std::function<void(rt::GameObject& a, rt::GameObject& b, rt::GameObject& c)> change;
        int listed;               // times C is handed over
        bool keepsPlace = false;  // C's world position keeps its bits
    };
    // clang-format off
    const Case cases[] = {
        {"root moved", [](auto& a, auto&, auto&) { a.transform().SetLocalPosition({0, 3, 0}); }, 1},
        {"middle turned", [](auto&, auto& b, auto&) { b.transform().SetLocalEulerAngles({0, 30, 0}); }, 1},
        {"the leaf's own scale", [](auto&, auto&, auto& c) { c.transform().SetLocalScale({2, 2, 2}); }, 1},
        {"root given the position it has",
         [](auto& a, auto&, auto&) { a.transform().SetLocalPosition({2, 0, 0}); },
         1, true},
        {"middle given its world rotation",
         [](auto&, auto& b, auto&) { b.transform().SetRotation(b.transform().rotation()); }, 1, true},
        // The first move leaves B and C stale: the second must still reach C.
        {"root moved twice, nothing read between",
         [](auto& a, auto&, auto&) {
             a.transform().SetLocalPosition({0, 3, 0});
             a.transform().SetLocalPosition({0, 4, 0});
         },
         1},
        {"middle re-parented", [](auto&, auto& b, auto&) { b.transform().SetParent(nullptr, false); }, 1},
        {"a sibling moved", [](auto& a, auto&, auto&) {
             // D hangs beside B, neither at nor above C, so writing it must not list C.
             rt::GameObject& d = a.world().CreateObject("D", &a.transform());
             d.transform().SetLocalPosition({5, 5, 5});
         }, 0},
        {"nothing", [](auto&, auto&, auto&) {}, 0},
    };
    // clang-format on
    for (const Case& k : cases) {
        hm_test::TestWorld tw;
        rt::GameObject& a = tw->CreateObject("A");
        rt::GameObject& b = tw->CreateObject("B", &a.transform());
        rt::GameObject& c = tw->CreateObject("C", &b.transform());
        a.transform().SetLocalPosition({1, 0, 0});
        c.transform().SetLocalPosition({0, 0, 1});
        rt::detail::MovedTransforms moved;
        moved.Watch(c.transform());
        int listed = 0;
        // Only C is watched, so it alone may be handed over, even when the write was made to A or
        // B.
        auto drain = [&] {
            moved.Drain([&](rt::Transform& t) {
                EXPECT_EQ(&t, &c.transform()) << k.what;
                ++listed;
            });
        };
        // Empties whatever the setup above has listed.
        drain();
        // Moves before the last drain are not handed over again; this one
        // leaves A, B and C stale, and nothing reads them before the case.
        a.transform().SetLocalPosition({2, 0, 0});
        drain();
        // Resets the count, so that it covers only what the case itself causes.
        listed = 0;
        const glm::vec3 before = c.transform().position();
        k.change(a, b, c);
        drain();
        // Writes between two drains fold into one entry: moving the root twice still hands C over
        // once.
        EXPECT_EQ(listed, k.listed) << k.what;
        EXPECT_TRUE(Fresh(c.transform())) << k.what;
        if (k.keepsPlace) {
            const glm::vec3 after = c.transform().position();
            // Bits are compared, so even a change of rounding in the last place would fail.
            EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << k.what;
        }
        moved.Unwatch(c.transform());
    }
}

// Letting go of a listed transform, or destroying it, takes it off the list.
TEST(Transform, AWatchEndsWithItsLastWatcherOrItsObject) {
    // Watches are counted per transform. It leaves the list with its last watch, or when its
    // object is destroyed.
    hm_test::TestWorld tw;
    rt::GameObject& root = tw->CreateObject("Root");
    rt::GameObject& kept = tw->CreateObject("Kept", &root.transform());
    rt::GameObject& gone = tw->CreateObject("Gone", &root.transform());
    rt::detail::MovedTransforms moved;
    moved.Watch(kept.transform());
    moved.Watch(kept.transform());  // a body and a collider on one object
    moved.Watch(gone.transform());
    // Puts both watched children on the list, so that what follows has something to take off.
    root.transform().SetLocalPosition({0, 1, 0});
    moved.Unwatch(kept.transform());  // one of its two watchers
    tw->Destroy(gone);
    // Destruction waits for the end of the frame, so a step is needed before the object is really
    // gone.
    tw->Step(1.0f / 60.0f);
    std::vector<std::string> listed;
    // Kept still has one watch and appears once. Gone must not be handed over, as its transform no
    // longer exists.
    moved.Drain([&](rt::Transform& t) { listed.push_back(t.gameObject().name()); });
    EXPECT_EQ(listed, std::vector<std::string>{"Kept"});

    // The last watch ends here, so the next move of the root lists nothing.
    moved.Unwatch(kept.transform());
    root.transform().SetLocalPosition({0, 2, 0});
    listed.clear();
    moved.Drain([&](rt::Transform& t) { listed.push_back(t.gameObject().name()); });
    EXPECT_TRUE(listed.empty());
}

// World values are kept between reads: every kind of change above a
// transform that was read must reach it, its siblings and its children. Each
// case reads all of them, makes one change and compares with the world values
// made from scratch out of the local ones.
TEST(Transform, CachedReadsFollowEveryChangeAbove) {
    // Pointers and not references, because the case that destroys F sets its entry to null.
    struct Scene {
        rt::GameObject* a;  // A > B > (C > D, F); E > G apart
        rt::GameObject* b;
        rt::GameObject* c;
        rt::GameObject* d;
        rt::GameObject* f;
        rt::GameObject* e;
        rt::GameObject* g;
    };
    const glm::quat tilt = glm::angleAxis(glm::radians(35.0f), glm::normalize(glm::vec3(1, 2, 0)));
    struct Case {
        const char* what;
        std::function<void(rt::World&, Scene&)> change;
    };
    // clang-format off
    const Case cases[] = {
        {"root moved", [](rt::World&, Scene& s) { s.a->transform().SetLocalPosition({-4, 1, 9}); }},
        {"root turned", [&](rt::World&, Scene& s) { s.a->transform().SetLocalRotation(tilt); }},
        {"root scaled", [](rt::World&, Scene& s) { s.a->transform().SetLocalScale({2, 0.5f, 3}); }},
        {"root moved, then turned",  // the turns read after the move must not pass for current
         [&](rt::World&, Scene& s) {
             s.a->transform().SetLocalPosition({0, 0, 4});
             for (rt::GameObject* o : {s.b, s.c, s.d, s.f}) (void)o->transform().rotation();
             s.a->transform().SetLocalRotation(tilt);
         }},
        {"middle moved in world space",
         [](rt::World&, Scene& s) { s.b->transform().SetPosition({7, 7, 7}); }},
        {"middle turned in world space", [&](rt::World&, Scene& s) { s.b->transform().SetRotation(tilt); }},
        {"middle looked at a point", [](rt::World&, Scene& s) { s.b->transform().LookAt({3, -2, 8}); }},
        {"own values after a move above",
         [&](rt::World&, Scene& s) {
             s.a->transform().SetLocalPosition({1, 1, 1});
             (void)s.d->transform().position();
             // D's position has just been read under the moved root. This write to its parent must
             // make it stale once more.
             s.c->transform().SetLocalScale({1, 4, 1});
             s.c->transform().SetLocalRotation(tilt);
         }},
        {"middle moved under another chain",
         [](rt::World&, Scene& s) { s.b->transform().SetParent(&s.g->transform()); }},
        {"middle moved under another chain, local values kept",
         [](rt::World&, Scene& s) { s.b->transform().SetParent(&s.g->transform(), false); }},
        {"middle made a root", [](rt::World&, Scene& s) { s.b->transform().SetParent(nullptr, false); }},
        {"root given a parent",
         [](rt::World&, Scene& s) { s.a->transform().SetParent(&s.e->transform(), false); }},
        {"leaf moved to its aunt",
         [](rt::World&, Scene& s) { s.d->transform().SetParent(&s.f->transform(), false); }},
        {"the other chain moved after taking the middle",
         [](rt::World&, Scene& s) {
             // First the new chain is read, then its top is moved. The change has to travel from E
             // through G and B down to D, links that did not exist when the values were first
             // read.
             s.b->transform().SetParent(&s.g->transform(), false);
             for (rt::GameObject* o : {s.b, s.c, s.d, s.f}) (void)o->transform().position();
             s.e->transform().SetLocalPosition({0, -30, 0});
         }},
        {"root switched off and on, then moved",
         [](rt::World&, Scene& s) {
             // After being switched off and on, the tree must still pass a move of its root down
             // to every child.
             s.a->SetActive(false);
             s.a->SetActive(true);
             s.a->transform().SetLocalPosition({2, 2, 2});
         }},
        {"a sibling destroyed, then the root moved",
         [](rt::World& w, Scene& s) {
             w.Destroy(*s.f);
             // F goes at the end of this frame. Its pointer is cleared next, which tells the
             // checks below to leave it out.
             w.Step(1.0f / 60.0f);
             s.f = nullptr;
             s.a->transform().SetLocalPosition({0, 5, 0});
         }},
    };
    // clang-format on
    for (const Case& k : cases) {
        hm_test::TestWorld tw;
        Scene s{};
        s.a = &tw->CreateObject("A");
        s.b = &tw->CreateObject("B", &s.a->transform());
        s.c = &tw->CreateObject("C", &s.b->transform());
        s.d = &tw->CreateObject("D", &s.c->transform());
        s.f = &tw->CreateObject("F", &s.b->transform());
        s.e = &tw->CreateObject("E");
        s.g = &tw->CreateObject("G", &s.e->transform());
        s.a->transform().SetLocalPosition({10, 0, 0});
        s.b->transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        s.c->transform().SetLocalPosition({0, 2, 1});
        s.c->transform().SetLocalScale({2, 2, 2});
        s.d->transform().SetLocalPosition({1, 0, 0});
        s.f->transform().SetLocalPosition({0, 0, -3});
        s.e->transform().SetLocalPosition({0, 10, 0});
        s.g->transform().SetLocalRotation(tilt);
        // F has to stay at index 4, as the loop after the change skips it by that number.
        std::vector<rt::GameObject*> all{s.a, s.b, s.c, s.d, s.f, s.e, s.g};
        // Fills the remembered values of every object. Without these reads the change would find
        // nothing stale, and the case would prove little.
        for (rt::GameObject* o : all) EXPECT_TRUE(Fresh(o->transform())) << k.what << " (before)";
        const glm::mat4 before = s.d->transform().localToWorld();
        k.change(*tw, s);
        for (size_t i = 0; i < all.size(); ++i) {
            // `all` still holds the old pointer to F, which dangles once F is destroyed. The null
            // in the scene is the only sign of it.
            if (i == 4 && s.f == nullptr) continue;
            EXPECT_TRUE(Fresh(all[i]->transform())) << k.what;
        }
        // Every case puts D elsewhere.
        EXPECT_FALSE(s.d->transform().localToWorld() == before) << k.what;
    }
}

// Children past the few an object keeps inside itself live elsewhere; every
// move must read the same either way.
TEST(Transform, SiblingMovesKeepTheOrderOfTheRest) {
    struct Move {
        size_t from;
        size_t to;  // past the end: last
    };
    // The moves run one after another, each on the order the last one left. With three children:
    // C1 C2 C0, then C0 C1 C2, unchanged, C1 C2 C0 and finally C1 C0 C2.
    const Move moves[] = {{0, 2}, {2, 0}, {1, 1}, {0, static_cast<size_t>(-1)}, {1, 99}};
    for (const size_t count : {3u, 4u, 7u}) {
        hm_test::TestWorld tw;
        rt::GameObject& parent = tw->CreateObject("Parent");
        rt::GameObject& elsewhere = tw->CreateObject("Elsewhere");
        // The expected names in order. Each change to the children is repeated on this plain
        // vector.
        std::vector<std::string> model;
        for (size_t i = 0; i < count; ++i) {
            model.push_back("C" + std::to_string(i));
            tw->CreateObject(model.back(), &parent.transform());
        }
        // Reads the names by position and checks on the way that each child reports that same
        // position as its sibling index.
        auto order = [&] {
            std::vector<std::string> names;
            for (size_t i = 0; i < parent.transform().childCount(); ++i) {
                rt::Transform& child = parent.transform().GetChild(i);
                EXPECT_EQ(child.GetSiblingIndex(), i) << child.gameObject().name();
                names.push_back(child.gameObject().name());
            }
            return names;
        };
        for (const Move& m : moves) {
            parent.transform().GetChild(m.from).SetSiblingIndex(m.to);
            std::string moved = model[m.from];
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(m.from));
            // The target index counts after the child has been taken out, so the vector is one
            // shorter here. The largest size_t and 99 are both cut down to its size, which means
            // last.
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(std::min(m.to, model.size())), moved);
            EXPECT_EQ(order(), model) << count << " children, " << m.from << " to " << m.to;
        }
        // Takes a child from the middle, so that the ones behind it have to close up.
        parent.transform().GetChild(1).SetParent(&elsewhere.transform(), false);
        model.erase(model.begin() + 1);
        EXPECT_EQ(order(), model) << count << " children, one left";
        // With one child gone, count - 1 is one past the last index, and GetChild must throw
        // there.
        EXPECT_THROW(parent.transform().GetChild(count - 1), std::out_of_range);
    }
}

}  // namespace

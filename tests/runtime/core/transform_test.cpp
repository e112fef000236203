#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "tests/support/test_world.hpp"

namespace {

testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected) {
    if (glm::all(glm::lessThan(glm::abs(actual - expected), glm::vec3(1e-4f)))) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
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
    EXPECT_TRUE(Near(leaf.position(), {1, 2, 0}));

    a.transform().SetLocalPosition({10, 0, 0});  // the grandparent
    EXPECT_TRUE(Near(leaf.position(), {11, 2, 0}));
    a.transform().SetLocalScale(glm::vec3(2.0f));
    EXPECT_TRUE(Near(leaf.position(), {12, 4, 0}));
    b.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    EXPECT_TRUE(Near(leaf.position(), {10, 6, 0}));
    leaf.SetLocalPosition({0, 0, 1});
    EXPECT_TRUE(Near(leaf.position(), {10, 4, 2}));
    EXPECT_TRUE(Near(glm::vec3(leaf.localToWorld()[3]), leaf.position()));
}

TEST(Transform, WorldPositionFollowsAReparentingAnywhereInTheChain) {
    hm_test::TestWorld tw;
    // Parents that have not changed for a long time next to ones that just
    // did: a new chain must never pass for the one the matrix was made under.
    rt::GameObject& still = tw->CreateObject("Still");
    still.transform().SetLocalPosition({100, 0, 0});
    rt::GameObject& busy = tw->CreateObject("Busy");
    for (int i = 0; i < 50; ++i) busy.transform().SetLocalPosition({0, static_cast<float>(i), 0});
    rt::GameObject& middle = tw->CreateObject("Middle", &busy.transform());
    rt::GameObject& leaf = tw->CreateObject("Leaf", &middle.transform());
    leaf.transform().SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(Near(leaf.transform().position(), {1, 49, 0}));

    middle.transform().SetParent(&still.transform(), false);  // the leaf's parent moves, not the leaf
    EXPECT_TRUE(Near(leaf.transform().position(), {101, 0, 0}));
    leaf.transform().SetParent(&busy.transform(), false);
    EXPECT_TRUE(Near(leaf.transform().position(), {1, 49, 0}));
    leaf.transform().SetParent(nullptr, false);
    EXPECT_TRUE(Near(leaf.transform().position(), {1, 0, 0}));
}

TEST(Transform, ACopyStandsWhereItsParentPutsIt) {
    hm_test::TestWorld tw;
    rt::GameObject& original = tw->CreateObject("Original");
    rt::GameObject& child = tw->CreateObject("Child", &original.transform());
    child.transform().SetLocalPosition({0, 1, 0});
    original.transform().SetLocalPosition({5, 0, 0});
    EXPECT_TRUE(Near(child.transform().position(), {5, 1, 0}));

    rt::GameObject& holder = tw->CreateObject("Holder");
    holder.transform().SetLocalPosition({0, 0, 7});
    rt::GameObject& copy = tw->Instantiate(original, &holder.transform());
    EXPECT_TRUE(Near(copy.transform().GetChild(0).position(), {5, 1, 7}));
    EXPECT_TRUE(Near(child.transform().position(), {5, 1, 0}));
}

}  // namespace

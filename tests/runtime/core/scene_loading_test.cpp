/*
 * Loads scenes by name into a test world, copies objects at run time and checks where the
 * references inside the results point. Linker carries one reference of each kind along with plain
 * values, and its declared fields are what a scene sets and a copy takes over. Each world gets a
 * registry from Types, so that scenes can name the component. The last test loads broken scenes
 * and compares the reported problems with the object, field and message expected.
 */
#include <gtest/gtest.h>

#include "runtime/core/world.hpp"
#include "runtime/schema/type_registry.hpp"
#include "tests/support/test_world.hpp"

namespace {

class Linker : public rt::Component {
  public:
    rt::Ref<rt::GameObject> target;
    rt::Ref<rt::Transform> lid;
    rt::Ref<Linker> peer;
    int strength = 1;
    std::vector<std::string> tags;
    // Not declared as a field, so it is set by Awake alone.
    bool awakeSawTarget = false;
    // These names are the ones scenes use and the ones problem reports repeat, as in
    // "components[0].Linker.strength". Renaming one breaks both.
    static void Declare(rt::Declaration<Linker>& d) {
        d.Field("target", &Linker::target).Field("lid", &Linker::lid).Field("strength", &Linker::strength);
        d.Field("tags", &Linker::tags).Field("peer", &Linker::peer);
    }

  protected:
    // Notes whether the reference already held an object at wake-up, which a check after loading
    // could no longer tell.
    void Awake() override { awakeSawTarget = static_cast<bool>(target); }
};

std::shared_ptr<rt::TypeRegistry> Types() {
    auto types = std::make_shared<rt::TypeRegistry>();
    types->Register<Linker>("Linker");
    return types;
}

TEST(SceneLoading, TemplatesAreCopiedWithTheirReferencesRemappedAndOverridesApplied) {
    hm_test::TestWorld tw(Types());
    // The load is complete when this returns, so objects can be looked up without stepping a
    // frame.
    ASSERT_TRUE(tw->LoadSceneNow("crates"));
    rt::GameObject* first = tw->FindObject("First");
    rt::GameObject* second = tw->FindObject("Second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->tag(), "Obstacle");
    EXPECT_FLOAT_EQ(first->transform().position().x, 5.0f);

    auto* firstLinker = first->GetComponent<Linker>();
    EXPECT_EQ(firstLinker->target.get(), first->FindChild("Lid")) << "points into its own copy";
    EXPECT_EQ(firstLinker->lid.get(), &first->FindChild("Lid")->transform());
    EXPECT_EQ(firstLinker->tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(firstLinker->awakeSawTarget) << "references are resolved before anything wakes";

    // The second copy has its own strength, 9 against 2, a target outside itself and its lid
    // switched off, while the first keeps the template's inner links.
    auto* secondLinker = second->GetComponent<Linker>();
    EXPECT_EQ(secondLinker->strength, 9);
    EXPECT_EQ(secondLinker->target.get(), tw->FindObject("Anchor"));
    EXPECT_EQ(firstLinker->strength, 2) << "an override changes one copy only";
    EXPECT_FALSE(second->FindChild("Lid")->activeSelf());
    // The link also works inwards: an object outside the copy refers to a child within it.
    EXPECT_EQ(tw->FindObject("Anchor")->GetComponent<Linker>()->target.get(), second->FindChild("Lid"));
}

TEST(SceneLoading, InstantiatingAtRunTimeCopiesTheHierarchy) {
    hm_test::TestWorld tw(Types());
    ASSERT_TRUE(tw->LoadSceneNow("crates"));
    rt::GameObject* first = tw->FindObject("First");
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    rt::GameObject& copy = tw->Instantiate(*first, glm::vec3(0, 0, 3), glm::quat(1, 0, 0, 0));
    auto* linker = copy.GetComponent<Linker>();
    EXPECT_EQ(linker->target.get(), copy.FindChild("Lid"));
    EXPECT_NE(linker->target.get(), first->FindChild("Lid"));
    EXPECT_FLOAT_EQ(copy.transform().position().z, 3.0f);
    EXPECT_TRUE(copy.activeInHierarchy());
}

TEST(SceneLoading, EveryReferenceInsideACopyPointsAtTheCopyAndOthersStay) {
    hm_test::TestWorld tw(Types());
    rt::GameObject& outside = tw->CreateObject("Outside");
    auto* outsider = outside.AddComponent<Linker>();
    rt::GameObject& root = tw->CreateObject("Root");
    auto* first = root.AddComponent<Linker>();
    auto* second = root.AddComponent<Linker>();
    // Matching a component by type alone would find the first one here, so the copy has to tell
    // the two apart.
    first->peer = second->RefAs<Linker>();  // the second component of its kind on the same object
    first->target = root.ref();
    second->peer = outsider->RefAs<Linker>();  // outside the copied tree: kept as it is
    second->target = outside.ref();
    // Enough objects that a lookup by the wrong original would show.
    constexpr int kChildren = 40;
    std::vector<rt::GameObject*> children;
    for (int i = 0; i < kChildren; ++i) {
        rt::GameObject& child = tw->CreateObject("c" + std::to_string(i), &root.transform());
        child.AddComponent<Linker>();
        children.push_back(&child);
    }
    // A second loop, because a child refers to others that come after it, and those must exist
    // first.
    for (int i = 0; i < kChildren; ++i) {
        auto* linker = children[i]->GetComponent<Linker>();
        // Child 0 targets child 1 and child 39 wraps round to child 0. The lid runs the other way,
        // so child 0 has child 39's transform.
        linker->target = children[(i + 1) % kChildren]->ref();
        linker->lid = children[(i + kChildren - 1) % kChildren]->transformRef();
        // Child 6 gets 42 % 40 = child 2. As 7 and 40 share no factor, each child is the peer of
        // exactly one child.
        linker->peer = children[(i * 7) % kChildren]->GetComponent<Linker>()->RefAs<Linker>();
    }

    auto expectPointsIntoItself = [&](rt::GameObject& copy, const rt::GameObject& original) {
        // A failed ASSERT leaves only this lambda. The test goes on with its next statement.
        ASSERT_NE(&copy, &original);
        ASSERT_EQ(copy.children().size(), static_cast<size_t>(kChildren));
        // Relies on components coming back in the order they were added: `first` at 0, `second` at
        // 1.
        auto linkers = copy.GetComponents<Linker>();
        ASSERT_EQ(linkers.size(), 2u);
        EXPECT_EQ(linkers[0]->peer.get(), linkers[1]);
        EXPECT_EQ(linkers[0]->target.get(), &copy);
        EXPECT_EQ(linkers[1]->peer.get(), outsider);
        EXPECT_EQ(linkers[1]->target.get(), &outside);
        for (int i = 0; i < kChildren; ++i) {
            SCOPED_TRACE(i);
            auto* linker = copy.children()[i]->GetComponent<Linker>();
            EXPECT_EQ(linker->target.get(), copy.children()[(i + 1) % kChildren]);
            EXPECT_EQ(linker->lid.get(), &copy.children()[(i + kChildren - 1) % kChildren]->transform());
            EXPECT_EQ(linker->peer.get(), copy.children()[(i * 7) % kChildren]->GetComponent<Linker>());
        }
    };
    rt::GameObject& copy = tw->Instantiate(root);
    expectPointsIntoItself(copy, root);
    // A copy of the copy maps onto its own objects, not the first copy's or the original's.
    rt::GameObject& again = tw->Instantiate(copy);
    expectPointsIntoItself(again, copy);
    EXPECT_EQ(first->peer.get(), second) << "the original is left alone";
}

TEST(SceneLoading, BadFilesAreReportedWithFileObjectAndField) {
    struct Case {
        const char* scene;
        // Empty path and field stand for a problem that concerns the scene as a whole. The message
        // is only a part of the expected text.
        const char* objectPath;
        const char* field;
        const char* message;
    };
    // The spelling "strenght" is the point of its case: Linker declares "strength", and correcting
    // it here would break the match.
    const Case cases[] = {
        {"bad_field_type", "A/B", "components[0].Linker.strength", "expected an integer"},
        {"bad_unknown_field", "A", "components[0].Linker.strenght", "unknown field"},
        {"bad_unknown_type", "A", "components[0]", "unknown component type \"Nope\""},
        {"bad_reference", "A", "components[0].Linker.target", "no object at path \"Missing/Thing\""},
        {"bad_syntax", "", "", "not valid JSON"},
        {"bad_template_loop", "", "", "contains itself"},
        {"no_such_scene", "", "", "no scene named \"no_such_scene\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        hm_test::TestWorld tw(Types());
        std::vector<rt::Problem> problems;
        EXPECT_FALSE(tw->LoadSceneNow(c.scene, &problems));
        // An ASSERT, as front() below needs at least one problem.
        ASSERT_FALSE(problems.empty());
        bool matched = false;
        // A scene may yield several problems, and one match anywhere in the list is enough. Path
        // and field must be equal, the message only contained.
        for (const rt::Problem& p : problems) {
            if (p.objectPath == c.objectPath && p.field == c.field &&
                p.message.find(c.message) != std::string::npos)
                matched = true;
        }
        EXPECT_TRUE(matched) << problems.front().Text();
        // Holds even for a scene that does not exist: the report still names a .json file.
        EXPECT_NE(problems.front().file.find(".json"), std::string::npos);
        EXPECT_TRUE(tw->Roots().empty()) << "nothing of a broken scene stays";
    }
}

}  // namespace

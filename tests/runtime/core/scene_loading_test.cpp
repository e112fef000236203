#include <gtest/gtest.h>

#include "runtime/core/world.hpp"
#include "runtime/schema/type_registry.hpp"
#include "tests/support/test_world.hpp"

namespace {

class Linker : public rt::Component {
public:
    rt::Ref<rt::GameObject> target;
    rt::Ref<rt::Transform> lid;
    int strength = 1;
    std::vector<std::string> tags;
    bool awakeSawTarget = false;
    static void Declare(rt::Declaration<Linker>& d) {
        d.Field("target", &Linker::target).Field("lid", &Linker::lid).Field("strength", &Linker::strength);
        d.Field("tags", &Linker::tags);
    }

protected:
    void Awake() override { awakeSawTarget = static_cast<bool>(target); }
};

std::shared_ptr<rt::TypeRegistry> Types() {
    auto types = std::make_shared<rt::TypeRegistry>();
    types->Register<Linker>("Linker");
    return types;
}

TEST(SceneLoading, TemplatesAreCopiedWithTheirReferencesRemappedAndOverridesApplied) {
    hm_test::TestWorld tw(Types());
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

    auto* secondLinker = second->GetComponent<Linker>();
    EXPECT_EQ(secondLinker->strength, 9);
    EXPECT_EQ(secondLinker->target.get(), tw->FindObject("Anchor"));
    EXPECT_EQ(firstLinker->strength, 2) << "an override changes one copy only";
    EXPECT_FALSE(second->FindChild("Lid")->activeSelf());
    EXPECT_EQ(tw->FindObject("Anchor")->GetComponent<Linker>()->target.get(), second->FindChild("Lid"));
}

TEST(SceneLoading, InstantiatingAtRunTimeCopiesTheHierarchy) {
    hm_test::TestWorld tw(Types());
    ASSERT_TRUE(tw->LoadSceneNow("crates"));
    rt::GameObject* first = tw->FindObject("First");
    rt::GameObject& copy = tw->Instantiate(*first, glm::vec3(0, 0, 3), glm::quat(1, 0, 0, 0));
    auto* linker = copy.GetComponent<Linker>();
    EXPECT_EQ(linker->target.get(), copy.FindChild("Lid"));
    EXPECT_NE(linker->target.get(), first->FindChild("Lid"));
    EXPECT_FLOAT_EQ(copy.transform().position().z, 3.0f);
    EXPECT_TRUE(copy.activeInHierarchy());
}

TEST(SceneLoading, BadFilesAreReportedWithFileObjectAndField) {
    struct Case {
        const char* scene;
        const char* objectPath;
        const char* field;
        const char* message;
    };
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
        ASSERT_FALSE(problems.empty());
        bool matched = false;
        for (const rt::Problem& p : problems) {
            if (p.objectPath == c.objectPath && p.field == c.field &&
                p.message.find(c.message) != std::string::npos)
                matched = true;
        }
        EXPECT_TRUE(matched) << problems.front().Text();
        EXPECT_NE(problems.front().file.find(".json"), std::string::npos);
        EXPECT_TRUE(tw->Roots().empty()) << "nothing of a broken scene stays";
    }
}

}  // namespace

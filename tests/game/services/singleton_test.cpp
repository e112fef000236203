/*
 * Checks how SingletonMB settles on one instance per class inside a running world, what happens to
 * a later copy, and when the Initialize and Shutdown hooks run. ServiceA counts its hook calls in
 * a static that outlives the worlds, so the tests that read the counts clear them first. One test
 * loads the same scene twice to set a kept instance against a fresh copy. The last one checks the
 * persistent flag that KeepAcrossScenes puts on its object.
 */
#include <gtest/gtest.h>

#include "game/services/marrowick_utils.hpp"
#include "game/services/singleton_mb.hpp"
#include "runtime/core/world.hpp"
#include "runtime/schema/declaration.hpp"
#include "tests/game/support/game_world.hpp"

namespace {

struct Calls {
    int initialize = 0;
    int shutdown = 0;
};

class ServiceA : public SingletonMB<ServiceA> {
  public:
    static inline Calls calls;
    static void Declare(rt::Declaration<ServiceA>& d) { DeclareBase(d); }

  protected:
    void Initialize() override { ++calls.initialize; }
    void Shutdown() override { ++calls.shutdown; }
};

class ServiceB : public SingletonMB<ServiceB> {};
class UtilsService : public Marrowick::Utils::SingletonMB<UtilsService> {};

TEST(SingletonMB, TheFirstBecomesTheInstanceAndLaterCopiesDestroyTheirObject) {
    ServiceA::calls = {};
    hm_test::GameWorld gw;
    EXPECT_EQ(ServiceA::Instance(), nullptr) << "asking creates nothing";
    auto* first = gw->CreateObject("a1").AddComponent<ServiceA>();
    rt::GameObject& second = gw->CreateObject("a2");
    second.AddComponent<ServiceB>();
    second.AddComponent<ServiceA>();
    rt::Ref<rt::GameObject> secondRef = second.ref();
    // The checks on the duplicate wait for a frame, and go through the Ref because the plain
    // reference to the object may no longer be used by then.
    gw.Frames(1);
    EXPECT_FALSE(secondRef) << "the duplicate takes its whole object with it";
    EXPECT_EQ(ServiceA::Instance(), first);
    EXPECT_EQ(ServiceA::calls.initialize, 1);
    EXPECT_EQ(ServiceB::Instance(), nullptr) << "ServiceB died with the duplicate's object";

    auto* b = gw->CreateObject("b").AddComponent<ServiceB>();
    auto* u = gw->CreateObject("u").AddComponent<UtilsService>();
    EXPECT_EQ(ServiceB::Instance(), b) << "registrations of different classes are independent";
    EXPECT_EQ(UtilsService::Instance(), u);
}

TEST(SingletonMB, ShutdownRunsOnceAtQuitAndNotAgainOnDestruction) {
    ServiceA::calls = {};
    {
        hm_test::GameWorld gw;
        gw->CreateObject("a").AddComponent<ServiceA>();
        gw->ApplicationQuit();
        EXPECT_EQ(ServiceA::calls.shutdown, 1);
        EXPECT_EQ(ServiceA::Instance(), nullptr);
    }
    // The world was destroyed at the brace above, and the component with it; a count still at 1
    // shows that destruction added no second Shutdown.
    EXPECT_EQ(ServiceA::calls.shutdown, 1);
}

TEST(SingletonMB, DontDestroyKeepsTheInstanceAcrossALoadThatBringsACopy) {
    ServiceA::calls = {};
    auto types = MakeGameTypes();
    // The scene file names its component by the string "ServiceA", so the class has to be
    // registered under that name before the scene is loaded.
    const_cast<rt::TypeRegistry&>(*types).Register<ServiceA>("ServiceA");
    hm_test::TempFolder content;
    std::filesystem::create_directories(content.path() / "scenes");
    hm_test::WriteText(
        content.path() / "scenes" / "With copy.json",
        R"({"objects":[{"name":"copy","components":[{"type":"ServiceA","fields":{"DontDestroy":true}}]}]})");
    hm_test::TestWorld tw(types, content.path());
    ASSERT_TRUE(tw->LoadSceneNow("With copy"));
    ServiceA* first = ServiceA::Instance();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(tw->LoadSceneNow("With copy"));
    tw.Frames(1);
    EXPECT_EQ(ServiceA::Instance(), first);
    EXPECT_EQ(tw->FindObjectsOfType<ServiceA>().size(), 1u);
    EXPECT_EQ(ServiceA::calls.initialize, 1);
}

TEST(KeepAcrossScenes, MarksItsObjectBeforeTheFirstFrame) {
    hm_test::GameWorld gw;
    rt::GameObject& o = gw->CreateObject("kept");
    o.AddComponent<Marrowick::Utils::KeepAcrossScenes>();
    EXPECT_FALSE(o.persistent());
    gw.Frames(1);
    EXPECT_TRUE(o.persistent());
}

}  // namespace

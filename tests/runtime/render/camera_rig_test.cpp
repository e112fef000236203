/*
 * Places camera rigs in a small test world, advances it by whole frames and reads back where the
 * main camera ended up. The rig with the highest priority drives the camera; its position comes
 * from its own transform or from a followed target plus an offset, may be damped, and then passes
 * through any extension before it reaches the camera. Changes to priority, target or enabled state
 * are checked only after a further frame has run.
 */
#include "runtime/render/camera_rig.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "runtime/core/world.hpp"
#include "runtime/render/camera.hpp"
#include "runtime/render/camera_rig_extension.hpp"
#include "tests/support/test_world.hpp"

namespace {

// Pins the camera's x and y, as the arena's camera lock does.
class PinXY : public rt::CameraRigExtension {
  public:
    float x = 0, y = 0;
    glm::vec3 seen{0.0f};
    int calls = 0;
    void PostPipelineStage(rt::CameraRig&, glm::vec3& position, glm::quat&, float) override {
        // Kept before the change, so a test can see what the rig itself had computed.
        seen = position;
        position.x = x;
        position.y = y;
        ++calls;
    }
};

// A world with one tagged main camera, to which tests add rigs. The world owns the objects; the
// camera pointer and the returned rig references are valid only while it lives.
struct RigWorld {
    hm_test::TestWorld tw;
    rt::Camera* camera;
    RigWorld() {
        rt::GameObject& o = tw->CreateObject("Main Camera");
        o.SetTag(rt::kMainCameraTag);
        camera = o.AddComponent<rt::Camera>();
    }
    rt::CameraRig& Rig(const char* name, glm::vec3 position, int priority) {
        rt::GameObject& o = tw->CreateObject(name);
        o.transform().SetPosition(position);
        auto* rig = o.AddComponent<rt::CameraRig>();
        rig->priority = priority;
        return *rig;
    }
    glm::vec3 CameraAt() const { return camera->transform().position(); }
};

// Compares by distance rather than per axis. A NaN in either vector makes the comparison false and
// so counts as a failure.
testing::AssertionResult Near(glm::vec3 a, glm::vec3 b, float tolerance = 1e-4f) {
    if (glm::length(a - b) < tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

TEST(CameraRig, HighestPriorityDrivesTheCameraAndTiesGoToTheLatestActivated) {
    RigWorld rw;
    rt::CameraRig& runner = rw.Rig("runner", {0, 5, -10}, 1);
    rt::CameraRig& battle = rw.Rig("battle", {50, 8, 0}, 0);
    rw.tw.Frames(1);
    EXPECT_TRUE(Near(rw.CameraAt(), {0, 5, -10}));
    EXPECT_TRUE(runner.isLive());

    battle.priority = 2;  // the hand-over raises it
    rw.tw.Frames(1);
    EXPECT_TRUE(Near(rw.CameraAt(), {50, 8, 0}));

    runner.priority = 2;  // a tie: battle came later
    rw.tw.Frames(1);
    EXPECT_TRUE(Near(rw.CameraAt(), {50, 8, 0}));
    // Switching a rig off and on counts as a new activation, which moves it ahead of battle at
    // equal priority.
    runner.SetEnabled(false);
    runner.SetEnabled(true);  // now runner is the latest
    rw.tw.Frames(1);
    EXPECT_TRUE(Near(rw.CameraAt(), {0, 5, -10}));

    runner.gameObject().SetActive(false);
    rw.tw.Frames(1);
    EXPECT_TRUE(Near(rw.CameraAt(), {50, 8, 0})) << "an inactive rig gives way";
    EXPECT_TRUE(battle.isLive());
}

TEST(CameraRig, FinalStageHookReplacesTheRawPosition) {
    RigWorld rw;
    rt::GameObject& squad = rw.tw->CreateObject("squad");
    squad.transform().SetPosition({3, 0, 40});
    rt::CameraRig& rig = rw.Rig("ending", {0, 0, 0}, 3);
    rig.follow = squad.transformRef();
    rig.lookAt = squad.transformRef();
    // Added to the squad's position: (3, 0, 40) + (0, 6, -10) gives (3, 6, 30), the point the hook
    // is expected to see.
    rig.followOffset = {0, 6, -10};
    auto* lock = rig.gameObject().AddComponent<PinXY>();
    lock->x = -1;
    lock->y = 12;

    rw.tw.Frames(1);
    EXPECT_TRUE(Near(lock->seen, {3, 6, 30})) << "the hook sees the rig's own result";
    EXPECT_TRUE(Near(rw.CameraAt(), {-1, 12, 30})) << "only z of the computed position survives";
    EXPECT_EQ(lock->calls, 1) << "once per camera update";
    // Orientation is the rig's: aimed from the unpinned position at the target.
    const glm::vec3 aim = glm::normalize(glm::vec3(3, 0, 40) - glm::vec3(3, 6, 30));
    // The camera stands at the pinned point but keeps the earlier direction, so it doesn't look
    // exactly at the squad.
    EXPECT_TRUE(Near(rw.camera->transform().forward(), aim));

    // A disabled extension is skipped, and the camera returns to the computed position in the next
    // frame.
    lock->SetEnabled(false);
    rw.tw.Frames(1);
    EXPECT_TRUE(Near(rw.CameraAt(), {3, 6, 30}));
}

TEST(CameraRig, DampingClosesTwoThirdsOfTheGapInOneTimeConstant) {
    RigWorld rw;
    rt::GameObject& target = rw.tw->CreateObject("target");
    rt::CameraRig& rig = rw.Rig("rig", {0, 0, 0}, 1);
    rig.follow = target.transformRef();
    rig.damping = 0.5f;
    // This first frame places the camera without damping, so the move below starts from a known
    // point.
    rw.tw.Frames(1);
    EXPECT_TRUE(Near(rw.CameraAt(), {0, 0, 0})) << "a new rig starts where it should be";
    target.transform().SetPosition({10, 0, 0});
    // After one time constant e^-1, about 0.37, of the gap of 10 is left, so x should be near
    // 6.32. The wide tolerance leaves room for stepping by frames.
    rw.tw.Frames(30);  // 0.5 s
    EXPECT_NEAR(rw.CameraAt().x, 10.0f * (1.0f - std::exp(-1.0f)), 0.05f);
}

// An aim from the very point the rig stands gives no direction: the rig then
// keeps the facing it had, or its own when it has none yet.
TEST(CameraRig, AnAimWithNoDirectionKeepsTheLastFacingOrTheRigsOwn) {
    RigWorld rw;
    rt::GameObject& target = rw.tw->CreateObject("target");
    rt::CameraRig& rig = rw.Rig("rig", {0, 0, 0}, 1);
    // A turn of 90 degrees about Y takes the default facing +Z to +X, which tells the rig's own
    // facing apart from the later aim along +Z.
    rig.transform().SetEulerAngles({0, 90, 0});  // its own facing: +X
    // No follow target is set, so the rig stays at the origin, where the target also starts: the
    // aim has zero length.
    rig.lookAt = target.transformRef();
    rw.tw.Frames(1);
    EXPECT_TRUE(Near(rw.camera->transform().forward(), {1, 0, 0})) << "nothing earlier: its own";

    target.transform().SetPosition({0, 0, 5});
    rw.tw.Frames(1);
    EXPECT_TRUE(Near(rw.camera->transform().forward(), {0, 0, 1})) << "aimed";
    // Back on the rig's own position, so the direction vanishes again, but this time there is an
    // earlier aim to keep.
    target.transform().SetPosition({0, 0, 0});
    rw.tw.Frames(1);
    EXPECT_TRUE(Near(rw.camera->transform().forward(), {0, 0, 1})) << "the last aim, not its own";
    // Having no target differs from having one without a direction: the remembered aim is dropped.
    rig.lookAt.reset();
    rw.tw.Frames(1);
    EXPECT_TRUE(Near(rw.camera->transform().forward(), {1, 0, 0})) << "no aim: its own";
}

}  // namespace

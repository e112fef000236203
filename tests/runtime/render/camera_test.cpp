/*
 * Checks how Camera maps world points to pixels and how the main camera is chosen. A projected
 * point carries its pixel position in x and y, with y growing upwards, and its distance ahead of
 * the camera in z, so a negative z marks points behind it. The main camera is looked up afresh on
 * each call, so tags and active state take effect at once.
 */
#include "runtime/render/camera.hpp"

#include <gtest/gtest.h>

#include "runtime/core/world.hpp"
#include "tests/support/test_world.hpp"

namespace {

TEST(Camera, ProjectsWhatIsAheadOntoTheScreenTheRightWayUp) {
    hm_test::TestWorld tw;
    auto* camera = tw->CreateObject("cam").AddComponent<rt::Camera>();
    // A portrait screen, so its centre is (540, 960) and mixed-up axes would show.
    const glm::vec2 screen(1080, 1920);

    glm::vec3 p = camera->WorldToScreenPoint({0, 0, 10}, screen);
    EXPECT_NEAR(p.x, 540, 1e-3);
    EXPECT_NEAR(p.y, 960, 1e-3);
    EXPECT_NEAR(p.z, 10, 1e-4);
    EXPECT_GT(camera->WorldToScreenPoint({1, 0, 10}, screen).x, 540) << "+X is right";
    EXPECT_GT(camera->WorldToScreenPoint({0, 1, 10}, screen).y, 960) << "+Y is up";
    EXPECT_LT(camera->WorldToScreenPoint({0, 0, -10}, screen).z, 0) << "behind the camera";

    // The projection fills the vertical field of view: a point on its edge lands on the screen's edge.
    camera->fieldOfView = 90;
    // Half of 90 degrees has a tangent of 1, so at distance 10 the view reaches 10 units up, which
    // is the top row, 1920.
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 10, 10}, screen).y, 1920, 1e-2);

    camera->transform().SetEulerAngles({0, 90, 0});  // facing +X
    camera->transform().SetPosition({0, 0, 5});
    // From (0, 0, 5) facing +X this point is straight ahead at distance 10. It lands in the centre
    // only if both rotation and position are applied.
    p = camera->WorldToScreenPoint({10, 0, 5}, screen);
    EXPECT_NEAR(p.x, 540, 1e-2);
    EXPECT_NEAR(p.z, 10, 1e-4);
}

TEST(Camera, MainIsTheFirstActiveCameraTaggedMainCamera) {
    hm_test::TestWorld tw;
    EXPECT_EQ(rt::Camera::main(*tw), nullptr);
    // Created before the tagged camera, so the later result can't come from creation order.
    auto* overlay = tw->CreateObject("overlay").AddComponent<rt::Camera>();
    EXPECT_EQ(rt::Camera::main(*tw), overlay) << "no tagged camera: the first one";
    rt::GameObject& o = tw->CreateObject("main");
    o.SetTag(rt::kMainCameraTag);
    auto* main = o.AddComponent<rt::Camera>();
    EXPECT_EQ(rt::Camera::main(*tw), main);
    // An inactive camera is passed over despite its tag, and the untagged one serves again.
    o.SetActive(false);
    EXPECT_EQ(rt::Camera::main(*tw), overlay);
}

}  // namespace

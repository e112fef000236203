#include "game/runner/platform_ui.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "runtime/core/world.hpp"
#include "runtime/render/camera.hpp"
#include "tests/game/runner/runner_test_support.hpp"

namespace {

// A label keeps the camera's and its anchor's positions from its last follow
// while nothing above them moved; a move of a parent alone must still count.
TEST(PlatformUI, FollowsWhenOnlyAParentOfTheAnchorOrOfTheCameraMoves) {
    struct Case {
        const char* what;
        glm::vec3 rigMove;
        glm::vec3 mountMove;
    };
    const Case cases[] = {
        {"the camera's rig moves", {6, 0, 0}, {0, 0, 0}},
        {"the anchor's mount moves", {0, 0, 0}, {-3, 1, 4}},
    };
    for (const Case& c : cases) {
        hm_test::GameWorld gw;
        rt::GameObject& rig = gw->CreateObject("Rig");
        rt::GameObject& camera = gw->CreateObject("Main Camera", &rig.transform());
        camera.SetTag(rt::kMainCameraTag);
        camera.AddComponent<rt::Camera>();
        camera.transform().SetLocalPosition({0, 10, -10});
        rt::GameObject& holder = gw->CreateObject("Holder");
        PlatformUI& ui = runner_test::AddLabel(*gw, holder);
        rt::GameObject& mount = gw->CreateObject("Mount");
        rt::GameObject& anchor = gw->CreateObject("Anchor", &mount.transform());
        anchor.transform().SetLocalPosition({0, 2, 5});
        ui.SetUI(4, anchor.transformRef(), false);
        gw.Frames(9);  // settled at the anchor, facing the camera

        rig.transform().SetPosition(c.rigMove);
        mount.transform().SetPosition(c.mountMove);
        gw.Frames(6);
        const glm::vec3 there = anchor.transform().position();
        EXPECT_NEAR(glm::length(ui.transform().position() - there), 0.0f, 1e-4f) << c.what;
        const glm::vec3 expected = glm::normalize(camera.transform().position() - there);
        EXPECT_NEAR(glm::length(ui.transform().forward() - expected), 0.0f, 1e-4f) << c.what;
    }
}

}  // namespace

/*
 * Turns the world into one snapshot and passes it to both renderers, so the whole frame shows the
 * same state. The order is back to front: world, labels tested against its depth, glow, then
 * screen interface.
 */
#include "app/desktop/gl/frame_renderer.hpp"

#include <algorithm>

#include "app/desktop/model/scene_snapshot.hpp"

namespace hm_desktop {

FrameRenderer::FrameRenderer(const std::filesystem::path& fontFile,
                             std::function<void(const std::string&)> warn)
    : world_(warn), ui_(fontFile, warn) {}

void FrameRenderer::Draw(rt::World& world, int width, int height, float clock) {
    // A window of zero size still gives a finite aspect ratio.
    const int w = std::max(width, 1), h = std::max(height, 1);
    const SceneSnapshot snapshot = TakeSnapshot(world, static_cast<float>(w) / static_cast<float>(h));
    glViewport(0, 0, w, h);
    const glm::vec4 bg = snapshot.camera.background;
    glClearColor(bg.x, bg.y, bg.z, 1.0f);
    // glClear leaves depth untouched while depth writes are off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    world_.Draw(snapshot, clock);
    ui_.DrawWorldLabels(snapshot);
    // A weight of 0.5 gives alpha 0.275; weights above 1 stay at 0.55.
    ui_.DrawOverlay(snapshot, glm::vec4(1.0f, 0.45f, 0.1f, 0.55f * std::min(snapshot.feverWeight, 1.0f)));
    ui_.DrawScreen(snapshot);
}

}  // namespace hm_desktop

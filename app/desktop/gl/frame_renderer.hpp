#pragma once
// Draws one frame of the game: the world through the main camera, the labels
// in the world, the fever glow and the screen interface.
#include <filesystem>
#include <functional>
#include <string>

#include "app/desktop/gl/ui_renderer.hpp"
#include "app/desktop/gl/world_renderer.hpp"

namespace rt {
class World;
}

namespace hm_desktop {

class FrameRenderer {
  public:
    // Needs a current OpenGL 3.3 context, for its whole life.
    FrameRenderer(const std::filesystem::path& fontFile, std::function<void(const std::string&)> warn);
    // Into the current framebuffer, `width` x `height` pixels.
    void Draw(rt::World& world, int width, int height, float clock);

  private:
    WorldRenderer world_;
    UiRenderer ui_;
};

}  // namespace hm_desktop

#pragma once
// Draws the interface of a snapshot: images (shapes, generated pictures,
// fills) and text labels, on the screen and as labels in the world.
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "app/desktop/gl/dynamic_vertices.hpp"
#include "app/desktop/gl/quad_programs.hpp"
#include "app/desktop/gl/shader_program.hpp"
#include "app/desktop/model/font_atlas.hpp"
#include "app/desktop/model/scene_snapshot.hpp"

namespace rt {
class Image;
class Text;
}  // namespace rt

namespace hm_desktop {

class UiRenderer {
  public:
    UiRenderer(const std::filesystem::path& fontFile, std::function<void(const std::string&)> warn);
    // World-space labels, depth-tested against the world just drawn.
    void DrawWorldLabels(const SceneSnapshot& snapshot);
    // Screen-space canvases, over everything.
    void DrawScreen(const SceneSnapshot& snapshot);
    // A translucent colour over the whole screen (the fever glow).
    void DrawOverlay(const SceneSnapshot& snapshot, glm::vec4 color);

  private:
    void DrawItems(const SceneSnapshot& snapshot, bool worldSpace, const glm::mat4& transform);
    void DrawImage(const rt::Image& image, const UiDraw& item);
    void DrawText(const rt::Text& text, const UiDraw& item);
    GLuint PictureTexture(const std::string& sprite);

    std::function<void(const std::string&)> warn_;
    QuadPrograms programs_;
    glm::mat4 transform_{1.0f};  // of the items being drawn
    DynamicVertices quads_;
    std::vector<DynamicVertex> scratch_;
    FontAtlas font_;
    GlTexture fontTexture_;
    std::unordered_map<std::string, GlTexture> pictures_;
    std::unordered_set<std::string> warnedSprites_;
};

}  // namespace hm_desktop

#pragma once
// The glyphs of one font packed into a single-channel picture, for text
// labels. A font that cannot be read leaves an atlas of one white block and
// every glyph drawn as a box, so text still shows where it would be.
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace hm_desktop {

struct GlyphBox {
    // At the packing size, in pixels, y up from the baseline at the pen.
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // in the atlas, v down
    float advance = 0;
    bool visible = false;  // spaces have none
};

class FontAtlas {
  public:
    static constexpr float kPixelHeight = 56.0f;  // the size glyphs are packed at

    explicit FontAtlas(const std::filesystem::path& fontFile);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    bool hasGlyphs() const { return hasGlyphs_; }
    const std::string& problem() const { return problem_; }  // why there are no glyphs

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }  // width x height coverage, rows top first

    // The glyph of a code point; a character the atlas lacks shows as '?'.
    GlyphBox Glyph(char32_t codePoint) const;
    float ascent() const { return ascent_; }    // above the baseline, pixels at the packing size
    float descent() const { return descent_; }  // below it, positive
    float lineHeight() const { return lineHeight_; }

  private:
    struct Packed;
    bool hasGlyphs_ = false;
    std::string problem_;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    std::unique_ptr<Packed> packed_;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
};

}  // namespace hm_desktop

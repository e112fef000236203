#pragma once
// What a picture name looks like. The content names its pictures ("button",
// "coin", "flag_japan"); they are drawn as shapes (sharp at any size) or as
// small generated pictures (flags, icons). The image's colour multiplies the look.
#include <cstdint>
#include <glm/vec4.hpp>
#include <string_view>
#include <vector>

namespace hm_desktop {

enum class SpriteShape : uint8_t {
    Rectangle,         // the plain quad (also an image without a picture)
    RoundedRectangle,  // corners of `corner` × the shorter side
    Ellipse,
    Ring,           // an ellipse outline `corner` × the shorter side thick
    SoftRectangle,  // edges fading out over `corner` × the shorter side
    Picture,        // a generated picture (see SpritePicture)
};

struct SpriteLook {
    SpriteShape shape = SpriteShape::Rectangle;
    glm::vec4 color{1.0f};
    float corner = 0;
    float aspect = 1;  // width / height, for images that keep their aspect
    // A second layer drawn under the first in the same rectangle (a frame's fill, a base's disc).
    bool hasUnderlay = false;
    SpriteShape underlayShape = SpriteShape::Ellipse;
    glm::vec4 underlayColor{0.0f};
    float underlayInset = 0;  // share of the shorter side the underlay is inset by
};

// Unknown names look like a plain white rectangle (`known` false).
SpriteLook LookOf(std::string_view sprite, bool* known = nullptr);

struct SpritePicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;            // rows top first
    glm::vec4 Pixel(int x, int y) const;  // 0..1
};

// The generated picture of a Picture look; empty for any other name.
SpritePicture BuildPicture(std::string_view sprite);

}  // namespace hm_desktop

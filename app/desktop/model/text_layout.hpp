#pragma once
// Places the glyphs of a text label inside its rectangle, line by line, as
// the label's alignment says. Text runs past the rectangle rather than being
// cut, as short captions and numbers expect.
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ui/rect.hpp"
#include "runtime/ui/text.hpp"

namespace hm_desktop {

class FontAtlas;

struct TextQuad {
    glm::vec2 min{0.0f}, max{0.0f};  // in the label's local units, y up
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};
};

// Code points of UTF-8 text; a broken sequence gives U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

std::vector<TextQuad> LayoutText(const FontAtlas& font, std::string_view text, float fontSize,
                                 const rt::Rect& rect, rt::TextAnchor alignment);

}  // namespace hm_desktop

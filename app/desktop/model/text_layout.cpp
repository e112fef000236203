/*
 * Turns a UTF-8 label into textured quads. The text is first decoded to code points, then split
 * into lines, and each line is measured with the font's advances before its glyphs are placed,
 * since centring and right alignment need the full width. Font metrics are scaled from the atlas's
 * pixel height to the requested size; y grows upwards, so later lines have smaller baselines.
 */
#include "app/desktop/model/text_layout.hpp"

#include "app/desktop/model/font_atlas.hpp"

namespace hm_desktop {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80)
            cp = c;
        else if ((c & 0xE0) == 0xC0)
            extra = 1, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, cp = c & 0x07;
        else {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The last continuation byte must lie inside the text, so a sequence cut off at the end
        // never reads past it.
        bool good = i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; good && k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80)
                good = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        if (!good) {
            out.push_back(U'\uFFFD');
            // Only the lead byte is skipped, so decoding resumes at the very next byte and a valid
            // character there survives.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::vector<TextQuad> LayoutText(const FontAtlas& font, std::string_view text, float fontSize,
                                 const rt::Rect& rect, rt::TextAnchor alignment) {
    std::vector<TextQuad> quads;
    if (fontSize <= 0 || text.empty()) return quads;
    const float scale = fontSize / FontAtlas::kPixelHeight;

    // Starting with one line keeps size() - 1 below from wrapping; a trailing newline adds an
    // empty line that still takes height.
    std::vector<std::u32string> lines(1);
    for (char32_t cp : DecodeUtf8(text)) {
        if (cp == U'\n')
            lines.emplace_back();
        else if (cp != U'\r')
            lines.back().push_back(cp);
    }

    const int a = static_cast<int>(alignment);
    // The anchor's value is row * 3 + column: 5 gives column 2 and row 1, right and middle.
    const int column = a % 3;  // left, centre, right
    const int row = a / 3;     // upper, middle, lower
    const float lineHeight = font.lineHeight() * scale;
    // From the first line's ascent to the last line's descent, so bottom-aligned text keeps its
    // descenders inside the rectangle.
    const float blockHeight =
        lineHeight * static_cast<float>(lines.size() - 1) + (font.ascent() + font.descent()) * scale;
    float top = rect.max().y;
    if (row == 1)
        top = rect.center().y + blockHeight * 0.5f;
    else if (row == 2)
        top = rect.min.y + blockHeight;

    for (size_t li = 0; li < lines.size(); ++li) {
        float width = 0;
        for (char32_t cp : lines[li]) width += font.Glyph(cp).advance * scale;
        float pen = rect.min.x;
        if (column == 1)
            pen = rect.center().x - width * 0.5f;
        else if (column == 2)
            pen = rect.max().x - width;
        const float baseline = top - font.ascent() * scale - lineHeight * static_cast<float>(li);
        for (char32_t cp : lines[li]) {
            const GlyphBox g = font.Glyph(cp);
            if (g.visible) {
                quads.push_back(TextQuad{{pen + g.min.x * scale, baseline + g.min.y * scale},
                                         {pen + g.max.x * scale, baseline + g.max.y * scale},
                                         g.uvMin,
                                         g.uvMax});
            }
            // Invisible glyphs advance too, matching the measured width.
            pen += g.advance * scale;
        }
    }
    return quads;
}

}  // namespace hm_desktop

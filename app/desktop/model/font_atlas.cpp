/*
 * Packs two ranges of characters into one coverage picture during construction, then answers glyph
 * lookups from the stored boxes. A failure to read, parse or pack the font sets problem_ and
 * leaves hasGlyphs_ false, which sends both the constructor and Glyph down the box-drawing path.
 * The font's bytes are needed only during construction; the picture and the packed boxes stay.
 */
#include "app/desktop/model/font_atlas.hpp"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace hm_desktop {

namespace {

// Covers first up to first + count - 1: {32, 95} is 32 to 126 and {160, 224} is 160 to 383.
struct Range {
    char32_t first;
    int count;
};
// Basic Latin, Latin-1 and Latin Extended-A: the names on the leaderboard.
constexpr Range kRanges[] = {{32, 95}, {160, 224}};
constexpr int kAtlasSize = 1024;

}  // namespace

// Defined here so that the stb types stay out of the header; chars[r] belongs to kRanges[r].
struct FontAtlas::Packed {
    std::vector<stbtt_packedchar> chars[std::size(kRanges)];
};

FontAtlas::FontAtlas(const std::filesystem::path& fontFile) : packed_(std::make_unique<Packed>()) {
    // The fallback metrics, used as well when the font is good.
    ascent_ = kPixelHeight * 0.8f;
    descent_ = kPixelHeight * 0.2f;
    lineHeight_ = kPixelHeight * 1.15f;

    std::vector<unsigned char> data;
    {
        std::ifstream in(fontFile, std::ios::binary);
        if (in) data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    stbtt_fontinfo info;
    if (data.empty()) {
        problem_ = "cannot read the font " + fontFile.string();
    } else if (stbtt_GetNumberOfFonts(data.data()) < 1 ||
               stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) == 0) {
        problem_ = "the font " + fontFile.string() + " is damaged";
    } else {
        width_ = height_ = kAtlasSize;
        pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
        stbtt_pack_context pack;
        bool ok = stbtt_PackBegin(&pack, pixels_.data(), width_, height_, 0, 2, nullptr) != 0;
        if (ok) {
            stbtt_PackSetOversampling(&pack, 1, 1);
            for (size_t r = 0; r < std::size(kRanges) && ok; ++r) {
                packed_->chars[r].resize(static_cast<size_t>(kRanges[r].count));
                ok = stbtt_PackFontRange(&pack, data.data(), 0, kPixelHeight,
                                         static_cast<int>(kRanges[r].first), kRanges[r].count,
                                         packed_->chars[r].data()) != 0;
            }
            // Releases the packer's working memory, so it has to run even when a range did not
            // fit.
            stbtt_PackEnd(&pack);
        }
        if (ok) {
            int ascent = 0, descent = 0, gap = 0;
            // stb gives descent as a negative number, hence the sign change below. Font units of
            // 800, -200 and 90 at 56 pixels scale by 0.056 to 44.8, 11.2 and 61.04.
            stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
            const float scale = stbtt_ScaleForPixelHeight(&info, kPixelHeight);
            ascent_ = static_cast<float>(ascent) * scale;
            descent_ = static_cast<float>(-descent) * scale;
            lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;
            hasGlyphs_ = true;
        } else {
            problem_ = "the font " + fontFile.string() + " does not fit its atlas";
        }
    }
    if (!hasGlyphs_) {
        // Also replaces an atlas that was only partly filled. Box glyphs sample the middle of this
        // white block and come out solid.
        width_ = height_ = 4;
        pixels_.assign(16, 255);
        for (auto& chars : packed_->chars) chars.clear();
    }
}

// unique_ptr can delete Packed only where the type is complete, so the destructor is defined here.
FontAtlas::~FontAtlas() = default;

GlyphBox FontAtlas::Glyph(char32_t codePoint) const {
    GlyphBox g;
    if (!hasGlyphs_) {
        g.advance = kPixelHeight * 0.55f;
        if (codePoint == U' ' || codePoint == U'\t') return g;
        g.visible = true;
        g.min = {kPixelHeight * 0.08f, 0};
        g.max = {kPixelHeight * 0.47f, kPixelHeight * 0.62f};
        g.uvMin = g.uvMax = {0.5f, 0.5f};
        return g;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (size_t r = 0; r < std::size(kRanges); ++r) {
            const Range& range = kRanges[r];
            if (codePoint < range.first || codePoint >= range.first + static_cast<char32_t>(range.count))
                continue;
            const int index = static_cast<int>(codePoint - range.first);
            float x = 0, y = 0;
            stbtt_aligned_quad q;
            stbtt_GetPackedQuad(packed_->chars[r].data(), width_, height_, index, &x, &y, &q, 0);
            g.advance = x;
            g.visible = q.x1 > q.x0 && q.y1 > q.y0;
            // stb measures y downward from the baseline, so the signs flip and top and bottom
            // swap: y0 = -40 and y1 = 5 become -5 to 40.
            g.min = {q.x0, -q.y1};
            g.max = {q.x1, -q.y0};
            g.uvMin = {q.s0, q.t0};
            g.uvMax = {q.s1, q.t1};
            return g;
        }
        codePoint = U'?';
    }
    return g;
}

}  // namespace hm_desktop

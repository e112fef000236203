/*
 * Turns sprite names into looks and pixels drawn entirely by code. LookOf gives a name's shape,
 * colours and proportions; when the shape is Picture, BuildPicture supplies the RGBA bytes. Flags
 * are colour functions that can wrap one another, kept in a table built on first use, with stripes
 * derived from the name for a flag the table lacks. Paint samples such a function over a grid. The
 * two lookups test names separately, so a new icon has to be added to both, and a flag's aspect
 * has to agree with its painted size.
 */
#include "app/desktop/model/sprite_look.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <utility>

namespace hm_desktop {

namespace {

using Rgb = glm::vec3;
constexpr Rgb Hex(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f};
}

constexpr Rgb kWhite = Hex(0xFFFFFF), kRed = Hex(0xD52B1E), kBlue = Hex(0x0038A8), kGreen = Hex(0x009A44),
              kYellow = Hex(0xFFCD00), kBlack = Hex(0x111111), kNavy = Hex(0x012169);

// A flag is a colour for every point (u right, v down, both 0..1).
using FlagPaint = std::function<Rgb(float u, float v)>;

// Picks one of n equal bands: t = 0.7 with three colours gives 2.1, so index 2. The clamp keeps t
// = 1 on the last band instead of one past the end. The list must not be empty.
Rgb Band(float t, std::initializer_list<Rgb> colors) {
    const int n = static_cast<int>(colors.size());
    const int i = std::clamp(static_cast<int>(t * static_cast<float>(n)), 0, n - 1);
    return *(colors.begin() + i);
}
// The colours run from top to bottom. They are copied into a vector because an initializer_list
// only refers to a temporary array, which is gone by the time the returned function is called.
FlagPaint Horizontal(std::initializer_list<Rgb> c) {
    std::vector<Rgb> colors(c);
    return [colors](float, float v) {
        const int i = std::clamp(static_cast<int>(v * static_cast<float>(colors.size())), 0,
                                 static_cast<int>(colors.size()) - 1);
        return colors[static_cast<size_t>(i)];
    };
}
FlagPaint Vertical(std::initializer_list<Rgb> c) {
    std::vector<Rgb> colors(c);
    return [colors](float u, float) {
        const int i = std::clamp(static_cast<int>(u * static_cast<float>(colors.size())), 0,
                                 static_cast<int>(colors.size()) - 1);
        return colors[static_cast<size_t>(i)];
    };
}
// A disc in flag units (the flag is 1.5 wide for 1 high).
bool InDisc(float u, float v, float cu, float cv, float r) {
    // Scaling u makes the disc round on a 1.5 wide flag: with r = 0.3 it reaches 0.2 to each side
    // in u and 0.3 up and down in v.
    const float du = (u - cu) * 1.5f, dv = v - cv;
    return du * du + dv * dv <= r * r;
}
// The base is captured by value, so layers can be nested without keeping the inner ones alive; the
// outermost layer is asked first and wins.
FlagPaint WithDisc(FlagPaint base, float cu, float cv, float r, Rgb color) {
    return [=](float u, float v) { return InDisc(u, v, cu, cv, r) ? color : base(u, v); };
}
FlagPaint WithBox(FlagPaint base, float u0, float v0, float u1, float v1, Rgb color) {
    return [=](float u, float v) { return (u >= u0 && u < u1 && v >= v0 && v < v1) ? color : base(u, v); };
}
// A negative inner colour means a plain two-colour cross. Distances are in flag heights, so both
// arms are equally thick, 0.22 across. The narrower inner cross is tested first because the wider
// test would also match its points.
FlagPaint Nordic(Rgb field, Rgb cross, Rgb inner = Rgb(-1.0f)) {
    return [=](float u, float v) {
        const float cu = 0.37f, cv = 0.5f;
        const float du = std::abs(u - cu) * 1.5f, dv = std::abs(v - cv);
        if (inner.x >= 0 && (du < 0.06f || dv < 0.06f)) return inner;
        if (du < 0.11f || dv < 0.11f) return cross;
        return field;
    };
}
// Odd counts begin and end with the first colour. This expects v below 1, which Paint's samples
// are; at exactly 1 a 13-stripe flag would reach index 13 and return the second.
FlagPaint Stripes(int count, Rgb a, Rgb b) {
    return [=](float, float v) { return (static_cast<int>(v * static_cast<float>(count)) % 2 == 0) ? a : b; };
}
FlagPaint Crescent(Rgb field, Rgb mark) {
    return [=](float u, float v) {
        // The crescent is a disc minus a smaller one moved right. The shift is 0.075 flag heights,
        // so the cut reaches 0.275 right of the large disc's centre, past its 0.25 radius, and
        // leaves the right side open.
        if (InDisc(u, v, 0.42f, 0.5f, 0.25f) && !InDisc(u, v, 0.47f, 0.5f, 0.2f)) return mark;
        if (InDisc(u, v, 0.62f, 0.5f, 0.07f)) return mark;
        return field;
    };
}
FlagPaint UnionJack() {
    return [](float u, float v) {
        const float x = (u - 0.5f) * 1.5f, y = v - 0.5f;
        // 1.8 is about the square root of 1 + 1.5 squared, which makes these distances from the
        // corner-to-corner diagonals. The tests below go from front to back: upright cross before
        // diagonals, each red core before its wider white border.
        const float d1 = std::abs(x - y * 1.5f) / 1.8f, d2 = std::abs(x + y * 1.5f) / 1.8f;
        if (std::abs(x) < 0.06f || std::abs(y) < 0.06f) return kRed;
        if (std::abs(x) < 0.11f || std::abs(y) < 0.11f) return kWhite;
        if (d1 < 0.03f || d2 < 0.03f) return kRed;
        if (d1 < 0.07f || d2 < 0.07f) return kWhite;
        return kNavy;
    };
}
FlagPaint StarsAndStripes() {
    return [](float u, float v) {
        // The canton is as high as the first seven of the thirteen stripes. Each fmod repeats a
        // 0..1 cell, so a white square sits in the middle of each cell, six cells across.
        if (u < 0.4f && v < 7.0f / 13.0f) {
            const float su = std::fmod(u * 15.0f, 1.0f), sv = std::fmod(v * 17.0f, 1.0f);
            return (std::abs(su - 0.5f) < 0.22f && std::abs(sv - 0.5f) < 0.22f) ? kWhite : Hex(0x3C3B6E);
        }
        return Stripes(13, Hex(0xB22234), kWhite)(u, v);
    };
}

// Built once, on the first call, and then shared by reference. The string_view keys refer to
// string literals, so they stay valid for the whole run.
const std::vector<std::pair<std::string_view, FlagPaint>>& Flags() {
    static const std::vector<std::pair<std::string_view, FlagPaint>> flags = [] {
        std::vector<std::pair<std::string_view, FlagPaint>> f;
        const Rgb sky = Hex(0x75AADB);
        f.emplace_back("flag_argentina",
                       WithDisc(Horizontal({sky, kWhite, sky}), 0.5f, 0.5f, 0.1f, Hex(0xF6B40E)));
        f.emplace_back("flag_australia",
                       WithBox(WithDisc(WithDisc(Horizontal({Hex(0x00008B)}), 0.75f, 0.3f, 0.06f, kWhite),
                                        0.25f, 0.75f, 0.09f, kWhite),
                               0.0f, 0.0f, 0.5f, 0.5f, kRed));
        f.emplace_back("flag_austria", Horizontal({Hex(0xC8102E), kWhite, Hex(0xC8102E)}));
        f.emplace_back("flag_belgium", Vertical({kBlack, Hex(0xFDDA24), Hex(0xEF3340)}));
        f.emplace_back("flag_brazil", [](float u, float v) {
            const float x = std::abs(u - 0.5f) / 0.42f, y = std::abs(v - 0.5f) / 0.38f;
            if (InDisc(u, v, 0.5f, 0.5f, 0.18f)) return Hex(0x002776);
            return x + y <= 1.0f ? Hex(0xFFDF00) : Hex(0x009C3B);
        });
        f.emplace_back(
            "flag_canada",
            WithDisc([](float u, float) { return (u < 0.25f || u >= 0.75f) ? Hex(0xD80621) : kWhite; }, 0.5f,
                     0.5f, 0.16f, Hex(0xD80621)));
        f.emplace_back("flag_chile", [](float u, float v) {
            if (v >= 0.5f) return Hex(0xD52B1E);
            if (u < 1.0f / 3.0f) return InDisc(u, v, 1.0f / 6.0f, 0.25f, 0.08f) ? kWhite : Hex(0x0039A6);
            return kWhite;
        });
        f.emplace_back("flag_china",
                       WithDisc(Horizontal({Hex(0xDE2910)}), 0.18f, 0.28f, 0.12f, Hex(0xFFDE00)));
        f.emplace_back("flag_croatia", [](float u, float v) {
            if (std::abs(u - 0.5f) < 0.12f && v > 0.28f && v < 0.68f) {
                // The 0.24 by 0.4 field splits into five by five cells. At u 0.45 and v 0.40 the
                // indices are 1 and 1, an even sum, so the cell is red.
                const int cu = static_cast<int>((u - 0.38f) / 0.048f),
                          cv = static_cast<int>((v - 0.28f) / 0.08f);
                return (cu + cv) % 2 == 0 ? Hex(0xFF0000) : kWhite;
            }
            return Band(v, {Hex(0xFF0000), kWhite, Hex(0x171796)});
        });
        f.emplace_back("flag_denmark", Nordic(Hex(0xC8102E), kWhite));
        f.emplace_back("flag_egypt", WithDisc(Horizontal({Hex(0xCE1126), kWhite, kBlack}), 0.5f, 0.5f, 0.09f,
                                              Hex(0xC09300)));
        f.emplace_back("flag_finland", Nordic(kWhite, Hex(0x002F6C)));
        f.emplace_back("flag_france", Vertical({Hex(0x002395), kWhite, Hex(0xED2939)}));
        f.emplace_back("flag_germany", Horizontal({kBlack, Hex(0xDD0000), Hex(0xFFCE00)}));
        f.emplace_back("flag_greece", [](float u, float v) {
            const Rgb blue = Hex(0x0D5EAF);
            if (u < 0.37f && v < 5.0f / 9.0f) {
                const float du = std::abs(u - 0.185f) * 1.5f, dv = std::abs(v - 5.0f / 18.0f);
                return (du < 0.055f || dv < 0.055f) ? kWhite : blue;
            }
            return Stripes(9, blue, kWhite)(u, v);
        });
        f.emplace_back("flag_india", [](float u, float v) {
            if (InDisc(u, v, 0.5f, 0.5f, 0.12f) && !InDisc(u, v, 0.5f, 0.5f, 0.09f)) return Hex(0x000080);
            return Band(v, {Hex(0xFF9933), kWhite, Hex(0x138808)});
        });
        f.emplace_back("flag_indonesia", Horizontal({Hex(0xCE1126), kWhite}));
        f.emplace_back("flag_ireland", Vertical({Hex(0x169B62), kWhite, Hex(0xFF883E)}));
        f.emplace_back("flag_italy", Vertical({Hex(0x009246), kWhite, Hex(0xCE2B37)}));
        f.emplace_back("flag_japan", WithDisc(Horizontal({kWhite}), 0.5f, 0.5f, 0.3f, Hex(0xBC002D)));
        f.emplace_back("flag_kenya", [](float u, float v) {
            // An ellipse drawn over the bands. The band tests run in order and lean on the earlier
            // ones: both white strips must be settled before red takes what is left above 0.64.
            const float du = (u - 0.5f) * 1.5f / 0.16f, dv = (v - 0.5f) / 0.42f;
            if (du * du + dv * dv <= 1.0f) return Hex(0xBB0000);
            if (v < 0.3f) return kBlack;
            if (v < 0.36f || (v >= 0.64f && v < 0.7f)) return kWhite;
            if (v < 0.64f) return Hex(0xBB0000);
            return Hex(0x006600);
        });
        f.emplace_back("flag_mexico", WithDisc(Vertical({Hex(0x006847), kWhite, Hex(0xCE1126)}), 0.5f, 0.5f,
                                               0.1f, Hex(0x8C5A2B)));
        f.emplace_back("flag_morocco", [](float u, float v) {
            if (InDisc(u, v, 0.5f, 0.5f, 0.2f) && !InDisc(u, v, 0.5f, 0.5f, 0.15f)) return Hex(0x006233);
            return Hex(0xC1272D);
        });
        f.emplace_back("flag_netherlands", Horizontal({Hex(0xAE1C28), kWhite, Hex(0x21468B)}));
        f.emplace_back("flag_nigeria", Vertical({Hex(0x008751), kWhite, Hex(0x008751)}));
        f.emplace_back("flag_norway", Nordic(Hex(0xBA0C2F), kWhite, Hex(0x00205B)));
        f.emplace_back("flag_poland", Horizontal({kWhite, Hex(0xDC143C)}));
        f.emplace_back("flag_portugal",
                       WithDisc([](float u, float) { return u < 0.4f ? Hex(0x006600) : Hex(0xFF0000); }, 0.4f,
                                0.5f, 0.17f, Hex(0xFFCC00)));
        f.emplace_back("flag_south_korea", [](float u, float v) {
            if (InDisc(u, v, 0.5f, 0.5f, 0.25f)) return v < 0.5f ? Hex(0xCD2E3A) : Hex(0x0047A0);
            const float x = std::abs(u - 0.5f) * 1.5f, y = std::abs(v - 0.5f);
            if (x > 0.42f && x < 0.56f && y > 0.25f && y < 0.38f) return kBlack;
            return kWhite;
        });
        f.emplace_back("flag_spain", [](float, float v) {
            return (v < 0.25f || v >= 0.75f) ? Hex(0xAA151B) : Hex(0xF1BF00);
        });
        f.emplace_back("flag_sweden", Nordic(Hex(0x006AA7), Hex(0xFECC00)));
        f.emplace_back("flag_switzerland", [](float u, float v) {
            const float x = std::abs(u - 0.5f) * 1.5f, y = std::abs(v - 0.5f);
            return ((x < 0.1f && y < 0.3f) || (y < 0.1f && x < 0.3f)) ? kWhite : Hex(0xDA291C);
        });
        f.emplace_back("flag_turkey", Crescent(Hex(0xE30A17), kWhite));
        f.emplace_back("flag_ukraine", Horizontal({Hex(0x0057B7), Hex(0xFFD700)}));
        f.emplace_back("flag_united_kingdom", UnionJack());
        f.emplace_back("flag_united_states", StarsAndStripes());
        return f;
    }();
    return flags;
}

// A flag the table lacks still gets three stripes, picked from its name.
FlagPaint StripesFromName(std::string_view name) {
    // Three base-8 digits of the hash choose the colours: 83 gives 3, 2 and 1, so green, blue and
    // red. std::hash may differ between library implementations, so these colours are not fixed
    // across builds.
    const size_t h = std::hash<std::string_view>{}(name);
    static constexpr Rgb kPalette[] = {kWhite,  kRed,   kBlue,         kGreen,
                                       kYellow, kBlack, Hex(0xFF7F00), Hex(0x75AADB)};
    const Rgb a = kPalette[h % 8], b = kPalette[(h / 8) % 8], c = kPalette[(h / 64) % 8];
    return Vertical({a, b == a ? kWhite : b, c});
}

// Fills the picture row by row from the top, four bytes a pixel, calling paint nine times for
// each. Samples sit at 1/6, 1/2 and 5/6 of a pixel on each axis, so u and v stay strictly between
// 0 and 1.
SpritePicture Paint(int width, int height, const std::function<glm::vec4(float u, float v)>& paint) {
    SpritePicture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    constexpr int kSamples = 3;  // per axis, to smooth the edges
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            glm::vec4 sum(0.0f);
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    sum += paint((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) /
                                     static_cast<float>(width),
                                 (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) /
                                     static_cast<float>(height));
            // Averaging covers alpha as well as colour. Clear samples are zero in all channels, so
            // an edge pixel with six white and three clear samples stores 170 in all four bytes.
            sum /= static_cast<float>(kSamples * kSamples);
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            for (int k = 0; k < 4; ++k)
                p.rgba[i + static_cast<size_t>(k)] =
                    static_cast<uint8_t>(std::lround(std::clamp(sum[k], 0.0f, 1.0f) * 255.0f));
        }
    }
    return p;
}

glm::vec4 CoinPaint(float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f);
    if (r > 0.48f) return glm::vec4(0.0f);
    if (r > 0.42f) return {0.8f, 0.55f, 0.08f, 1.0f};
    if (r > 0.33f && r < 0.37f) return {0.85f, 0.6f, 0.1f, 1.0f};
    return {1.0f, 0.82f, 0.2f, 1.0f};
}

glm::vec4 SkullPaint(float u, float v) {
    const glm::vec4 bone{0.97f, 0.97f, 0.95f, 1.0f}, clear(0.0f);
    const float eyeL = std::hypot(u - 0.36f, v - 0.44f), eyeR = std::hypot(u - 0.64f, v - 0.44f);
    // The eyes lie inside the cranium, so they have to be cut out before it is filled.
    if (eyeL < 0.09f || eyeR < 0.09f) return clear;
    if (std::hypot(u - 0.5f, v - 0.42f) < 0.34f) return bone;
    if (std::abs(u - 0.5f) < 0.2f && v > 0.6f && v < 0.88f) {
        // teeth gaps
        const float t = std::fmod((u - 0.3f) / 0.1f, 1.0f);
        // Gaps start below 0.76, where the cranium ends, and take the first fifth of each 0.1 of
        // width.
        return (v > 0.76f && t < 0.2f) ? clear : bone;
    }
    return clear;
}

// Two upright bars.
glm::vec4 PausePaint(float u, float v) {
    const bool bar = v > 0.18f && v < 0.82f && ((u > 0.24f && u < 0.42f) || (u > 0.58f && u < 0.76f));
    return bar ? glm::vec4(1.0f) : glm::vec4(0.0f);
}

// A cog: eight teeth round a ring with a hole.
glm::vec4 GearPaint(float u, float v) {
    const float x = u - 0.5f, y = v - 0.5f;
    const float r = std::hypot(x, y);
    if (r < 0.13f) return glm::vec4(0.0f);
    if (r < 0.33f) return glm::vec4(1.0f);
    if (r > 0.47f) return glm::vec4(0.0f);
    constexpr float kTeeth = 8.0f;
    // The angle as a count of teeth, -4 to 4, with a tooth at each whole number; both ends are the
    // same tooth. Keeping 0.2 either side makes a tooth 18 of its 45 degrees.
    const float turn = std::atan2(y, x) / 6.2831853f * kTeeth;
    const float fromTooth = std::abs(turn - std::round(turn));  // 0 on a tooth's middle, 0.5 between two
    return fromTooth < 0.2f ? glm::vec4(1.0f) : glm::vec4(0.0f);
}

}  // namespace

glm::vec4 SpritePicture::Pixel(int x, int y) const {
    // Coordinates outside the picture read as clear instead of indexing past the bytes, so callers
    // may sample across the edges.
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::vec4(0.0f);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return glm::vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
}

// The known pointer may be null. Its target starts true and turns false only for a name that falls
// through all the tests, which gets the default look. An empty name also gets the default look but
// counts as known.
SpriteLook LookOf(std::string_view sprite, bool* known) {
    if (known) *known = true;
    SpriteLook look;
    if (sprite.empty()) return look;
    // The prefix alone is enough, since BuildPicture can make stripes for any flag name. For names
    // under five characters substr just returns what there is.
    if (sprite.substr(0, 5) == "flag_") {
        look.shape = SpriteShape::Picture;
        // Must match the sizes BuildPicture uses, 40 by 40 and 60 by 40.
        look.aspect = sprite == "flag_switzerland" ? 1.0f : 1.5f;
        return look;
    }
    if (sprite == "coin" || sprite == "kills_icon" || sprite == "pause_icon" || sprite == "gear_icon") {
        look.shape = SpriteShape::Picture;
        return look;
    }
    if (sprite == "button" || sprite == "leaderboard_row" || sprite == "fever_fill") {
        look.shape = SpriteShape::RoundedRectangle;
        look.corner = sprite == "button" ? 0.3f : 0.22f;
        look.aspect = 3.0f;
        return look;
    }
    if (sprite == "fever_frame") {
        look.shape = SpriteShape::RoundedRectangle;
        look.corner = 0.5f;
        look.color = {0.08f, 0.08f, 0.12f, 0.85f};
        look.aspect = 10.0f;
        return look;
    }
    if (sprite == "label_ally" || sprite == "label_enemy") {
        look.shape = SpriteShape::RoundedRectangle;
        look.corner = 0.35f;
        look.color =
            sprite == "label_ally" ? glm::vec4(0.2f, 0.55f, 1.0f, 0.92f) : glm::vec4(0.9f, 0.2f, 0.2f, 0.92f);
        look.aspect = 2.0f;
        return look;
    }
    if (sprite == "joystick_base") {
        look.shape = SpriteShape::Ring;
        look.corner = 0.05f;
        look.hasUnderlay = true;
        look.underlayShape = SpriteShape::Ellipse;
        look.underlayColor = {1.0f, 1.0f, 1.0f, 0.22f};
        look.underlayInset = 0.04f;
        return look;
    }
    if (sprite == "joystick_handle") {
        look.shape = SpriteShape::Ellipse;
        look.color = {0.95f, 0.95f, 1.0f, 0.95f};
        return look;
    }
    if (sprite == "leaderboard_blur") {
        look.shape = SpriteShape::SoftRectangle;
        look.corner = 0.12f;
        look.color = {0.04f, 0.05f, 0.1f, 0.7f};
        return look;
    }
    if (known) *known = false;
    return look;
}

// Names without a picture give a default SpritePicture with nothing painted.
SpritePicture BuildPicture(std::string_view sprite) {
    if (sprite == "coin") return Paint(64, 64, CoinPaint);
    if (sprite == "kills_icon") return Paint(64, 64, SkullPaint);
    if (sprite == "pause_icon") return Paint(64, 64, PausePaint);
    if (sprite == "gear_icon") return Paint(64, 64, GearPaint);
    if (sprite.substr(0, 5) != "flag_") return {};
    // An empty function marks a flag not found. The scan runs to the end, so if a name were listed
    // twice the later entry would be used.
    FlagPaint paint;
    for (const auto& [name, p] : Flags())
        if (name == sprite) paint = p;
    if (!paint) paint = StripesFromName(sprite);
    const int width = sprite == "flag_switzerland" ? 40 : 60;
    return Paint(width, 40, [&](float u, float v) { return glm::vec4(paint(u, v), 1.0f); });
}

}  // namespace hm_desktop

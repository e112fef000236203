// Draws the game's emblem, a blue hexagon with two marching chevrons, as a
// square PNG with a clear background:
//
//   hexmarch_icon SIZE FILE
//
// The build runs it for each icon size the desktop install ships, so the
// icons are made from this code rather than kept as pictures.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rgba {
    float r, g, b, a;
};

// Inside a hexagon with a corner at the top, centred on the origin, of this
// corner radius.
bool InHexagon(float x, float y, float radius) {
    const float apothem = radius * 0.8660254f;  // cos 30°
    for (float degrees : {0.0f, 60.0f, 120.0f}) {
        const float a = degrees * 3.14159265f / 180.0f;
        if (std::abs(x * std::cos(a) + y * std::sin(a)) > apothem) return false;
    }
    return true;
}

// A chevron pointing up (y grows downwards), its tip at (0, tip).
bool InChevron(float x, float y, float tip) {
    constexpr float kHalfWidth = 0.2f, kSlope = 0.85f, kThickness = 0.1f;
    if (std::abs(x) > kHalfWidth) return false;
    const float below = y - (tip + kSlope * std::abs(x));
    return below >= 0.0f && below <= kThickness;
}

Rgba Over(Rgba top, Rgba under) {
    const float a = top.a + under.a * (1.0f - top.a);
    if (a <= 0.0f) return {0, 0, 0, 0};
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1.0f - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

// The emblem at a point of the unit square, centred coordinates in [-0.5, 0.5].
Rgba Emblem(float x, float y) {
    Rgba c{0, 0, 0, 0};
    if (InHexagon(x, y, 0.48f)) c = {0.08f, 0.12f, 0.24f, 1.0f};  // the dark rim
    if (InHexagon(x, y, 0.42f)) {
        const float t = std::clamp(y + 0.5f, 0.0f, 1.0f);  // lighter at the top
        c = {0.30f - 0.18f * t, 0.64f - 0.28f * t, 1.0f - 0.15f * t, 1.0f};
    }
    if (InHexagon(x, y, 0.34f) && !InHexagon(x, y, 0.31f)) c = Over({1, 1, 1, 0.35f}, c);
    if (InChevron(x, y, -0.17f) || InChevron(x, y, 0.03f)) c = Over({1, 1, 1, 1}, c);
    return c;
}

std::vector<uint8_t> Draw(int size) {
    constexpr int kSamples = 4;  // per axis, for smooth edges
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples) /
                                        static_cast<float>(size) -
                                    0.5f;
                    const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) /
                                        static_cast<float>(size) -
                                    0.5f;
                    const Rgba c = Emblem(x, y);
                    // Colours weighted by coverage, so edges do not darken.
                    sum[0] += c.r * c.a;
                    sum[1] += c.g * c.a;
                    sum[2] += c.b * c.a;
                    sum[3] += c.a;
                }
            }
            const size_t i =
                (static_cast<size_t>(py) * static_cast<size_t>(size) + static_cast<size_t>(px)) * 4;
            const float alpha = sum[3] / (kSamples * kSamples);
            for (int k = 0; k < 3; ++k) {
                const float value = sum[3] > 0.0f ? sum[k] / sum[3] : 0.0f;
                rgba[i + static_cast<size_t>(k)] =
                    static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
            }
            rgba[i + 3] = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
        }
    }
    return rgba;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hexmarch_icon SIZE FILE\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "hexmarch_icon: the size must be 16 to 1024 pixels, not \"%s\"\n", argv[1]);
        return 2;
    }
    const std::vector<uint8_t> rgba = Draw(size);
    if (stbi_write_png(argv[2], size, size, 4, rgba.data(), size * 4) == 0) {
        std::fprintf(stderr, "hexmarch_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

#pragma once
// A picture on a canvas. Pictures are names (the front end owns the pixels).
// A filled image shows only `fillAmount` of itself: gauges and health bars.
#include <algorithm>
#include <string>

#include "runtime/ui/graphic.hpp"

namespace rt {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

inline constexpr const char* kImageTypeNames[] = {"Simple", "Filled"};
inline constexpr const char* kFillMethodNames[] = {"Horizontal", "Vertical", "Radial90", "Radial180",
                                                   "Radial360"};
template <>
struct EnumNames<ImageType> {
    static constexpr const char* const* names = kImageTypeNames;
    static constexpr int count = 2;
};
template <>
struct EnumNames<FillMethod> {
    static constexpr const char* const* names = kFillMethodNames;
    static constexpr int count = 5;
};

class Image : public Graphic {
  public:
    std::string sprite;  // empty: a plain coloured rectangle
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // which edge (or corner) the fill grows from
    bool fillClockwise = true;
    // May be written outside 0..1 (a tween overshooting); drawn as the nearest end.
    float fillAmount = 1.0f;
    bool preserveAspect = false;  // keep the picture's aspect ratio inside the rectangle

    bool hasSprite() const { return !sprite.empty(); }
    float shownFill() const { return std::clamp(fillAmount, 0.0f, 1.0f); }

    static void Declare(Declaration<Image>& d) {
        DeclareGraphic(d);
        d.Field("sprite", &Image::sprite)
            .Field("type", &Image::type)
            .Field("fillMethod", &Image::fillMethod)
            .Field("fillOrigin", &Image::fillOrigin)
            .Field("fillClockwise", &Image::fillClockwise)
            .Field("fillAmount", &Image::fillAmount)
            .Field("preserveAspect", &Image::preserveAspect);
    }
};

}  // namespace rt

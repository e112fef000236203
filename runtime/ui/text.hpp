#pragma once
// A text label. Labels let touches through unless told otherwise, so a caption
// over the track never swallows a steering drag.
#include <string>

#include "runtime/ui/graphic.hpp"

namespace rt {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

inline constexpr const char* kTextAnchorNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                   "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                   "LowerLeft",  "LowerCenter",  "LowerRight"};
template <>
struct EnumNames<TextAnchor> {
    static constexpr const char* const* names = kTextAnchorNames;
    static constexpr int count = 9;
};

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }

    std::string text;
    int fontSize = 14;  // in canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;

    static void Declare(Declaration<Text>& d) {
        DeclareGraphic(d);
        d.Field("text", &Text::text).Field("fontSize", &Text::fontSize).Field("alignment", &Text::alignment);
    }
};

}  // namespace rt

#pragma once
// The page's canvas: where it sits on the page and how many device pixels it
// covers. Its drawing buffer follows its size on the page times the device
// pixel ratio, so the game draws one pixel per screen pixel and text stays
// sharp on a phone.
#include <glm/vec2.hpp>

namespace hm_web {

inline constexpr const char* kCanvasSelector = "#canvas";

class WebCanvas {
  public:
    // Reads the canvas's box and the device pixel ratio again and resizes the
    // drawing buffer when they changed (a resize, a turn of the phone, a zoom
    // to another screen). Once per frame: it costs one layout query.
    void Refresh();

    glm::ivec2 pixels() const { return pixels_; }
    // A point in the page's client coordinates (CSS pixels, y down) in the
    // game's screen pixels (origin bottom-left).
    glm::vec2 FromClient(double x, double y) const;

  private:
    glm::dvec2 origin_{0.0};
    glm::dvec2 size_{1.0};
    glm::ivec2 pixels_{1};
};

}  // namespace hm_web

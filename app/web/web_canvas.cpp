/*
 * Refresh keeps the canvas's box in CSS pixels beside its buffer size in device pixels, and
 * FromClient converts with these kept values, so its answers are as fresh as the last Refresh.
 */
#include "app/web/web_canvas.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace hm_web {

namespace {

// clang-format off
EM_JS(void, hexmarch_js_canvas_box, (double* out), {
    var box = Module.canvas.getBoundingClientRect();
    var i = out >> 3;
    HEAPF64[i] = box.left;
    HEAPF64[i + 1] = box.top;
    HEAPF64[i + 2] = box.width;
    HEAPF64[i + 3] = box.height;
    HEAPF64[i + 4] = window.devicePixelRatio || 1;
});
// clang-format on

}  // namespace

void WebCanvas::Refresh() {
    double box[5] = {0, 0, 1, 1, 1};
    hexmarch_js_canvas_box(box);
    origin_ = {box[0], box[1]};
    // At least 1 each way, because FromClient divides by it.
    size_ = {std::max(box[2], 1.0), std::max(box[3], 1.0)};
    const glm::ivec2 pixels{std::max(1, static_cast<int>(std::lround(size_.x * box[4]))),
                            std::max(1, static_cast<int>(std::lround(size_.y * box[4])))};
    // Setting a canvas's size clears it, even to the same size.
    if (pixels == pixels_) return;
    pixels_ = pixels;
    emscripten_set_canvas_element_size(kCanvasSelector, pixels_.x, pixels_.y);
}

glm::vec2 WebCanvas::FromClient(double x, double y) const {
    // A 400 by 800 box at ratio 2 has 800 by 1600 pixels: a point 100 right of and 200 below its
    // corner becomes (200, 1200).
    const double sx = static_cast<double>(pixels_.x) / size_.x;
    const double sy = static_cast<double>(pixels_.y) / size_.y;
    return {static_cast<float>((x - origin_.x) * sx),
            static_cast<float>(static_cast<double>(pixels_.y) - (y - origin_.y) * sy)};
}

}  // namespace hm_web

/*
 * Reads the framebuffer back as tightly packed RGB, turns the rows over and writes them as a PNG.
 */
#include "app/desktop/gl/screenshot.hpp"

#include "app/desktop/gl/gl_api.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace hm_desktop {

bool SaveScreenshot(const std::filesystem::path& file, int width, int height, std::string& error) {
    // Rejected before the sizes are cast to size_t, where a negative value would become huge.
    if (width <= 0 || height <= 0) {
        error = "the window has no pixels to save";
        return false;
    }
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> pixels(row * static_cast<size_t>(height));
    // The default alignment of 4 would pad rows: at width 5 a row is 15 bytes but would take 16,
    // overrunning the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows start at the bottom, a PNG's at the top.
    std::vector<uint8_t> flipped(pixels.size());
    // With height 3, output row 0 comes from source row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y)),
                    row, flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
    if (stbi_write_png(file.string().c_str(), width, height, 3, flipped.data(), static_cast<int>(row)) == 0) {
        error = "cannot write the screenshot " + file.string();
        return false;
    }
    return true;
}

}  // namespace hm_desktop

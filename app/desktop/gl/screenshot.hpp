#pragma once
// Saves what the current framebuffer holds as a PNG file.
#include <filesystem>
#include <string>

namespace hm_desktop {

// False, with the reason in `error`, when the file cannot be written.
bool SaveScreenshot(const std::filesystem::path& file, int width, int height, std::string& error);

}  // namespace hm_desktop

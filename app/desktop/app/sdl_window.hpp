#pragma once
// The SDL session and the game's window with its OpenGL 3.3 core context.
// One per run; closing it ends SDL.
#include <SDL.h>

#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace hm_desktop {

class SdlWindow {
  public:
    // Nothing, with the reason in `error`, when there is no display or no OpenGL 3.3.
    // `size` in window coordinates; zero: a phone held upright, as tall as the display allows.
    static std::unique_ptr<SdlWindow> Open(const char* title, bool vsync, glm::ivec2 size,
                                           std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    glm::ivec2 windowSize() const;    // in window coordinates (mouse events)
    glm::ivec2 drawableSize() const;  // in pixels
    uint32_t id() const { return SDL_GetWindowID(window_); }
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    void Swap() { SDL_GL_SwapWindow(window_); }

  private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_ = false;
};

}  // namespace hm_desktop

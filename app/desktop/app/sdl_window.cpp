/*
 * Starts SDL, opens the window and gives it an OpenGL context, and undoes all of it in the
 * destructor. Open checks each stage and returns nothing with a reason as soon as one fails. From
 * the moment the SdlWindow object exists, its destructor cleans up whatever was reached, so the
 * later failures simply return. Since the destructor ends SDL as a whole, anything else that uses
 * SDL must be gone before it.
 */
#include "app/desktop/app/sdl_window.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

namespace hm_desktop {

std::unique_ptr<SdlWindow> SdlWindow::Open(const char* title, bool vsync, glm::ivec2 size,
                                           std::string& error) {
    // Touch screens report fingers; keep SDL from also turning them into mouse events and back.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        // No SdlWindow exists yet to do this on return.
        SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    // SDL falls back to drivers that show nothing; a player would get an invisible game.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy" || driver.empty()) {
        error = "no display could be reached (SDL found only the \"" + driver + "\" video driver)";
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    // A phone held upright: 9:16, as tall as the screen allows.
    SDL_Rect usable{0, 0, 720, 1280};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 720, 1280};
    // On a display with 1080 usable rows this gives 1080 * 9 / 10 = 972 high and 972 * 9 / 16 =
    // 546 wide; with 1440 rows the height stops at 1280 and the width is 720.
    int height = std::max(240, std::min(1280, usable.h * 9 / 10));
    int width = std::min(usable.w, height * 9 / 16);
    if (size.x > 0 && size.y > 0) width = size.x, height = size.y;
    w->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (w->window_ == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_ == nullptr) {
        error = std::string("cannot get OpenGL 3.3: ") + SDL_GetError();
        return nullptr;
    }
    // Epoxy reports the version as ten times the major plus the minor number, so 3.3 is 33. It
    // asks the current context, which SDL_GL_CreateContext has just set.
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL driver offers " + std::to_string(epoxy_gl_version()) + ", not 3.3";
        return nullptr;
    }
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    return w;
}

SdlWindow::~SdlWindow() {
    // The context goes before its window, and both before SDL itself; either may be null after a
    // failed Open.
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

glm::ivec2 SdlWindow::windowSize() const {
    glm::ivec2 s(0);
    SDL_GetWindowSize(window_, &s.x, &s.y);
    return s;
}

glm::ivec2 SdlWindow::drawableSize() const {
    glm::ivec2 s(0);
    SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
    return s;
}

void SdlWindow::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    // This mode covers the desktop at its present resolution instead of switching the display
    // mode.
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace hm_desktop

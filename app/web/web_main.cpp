// hexmarch in a web page: the browser calls main once the module and its
// packed content are loaded; the game starts when the stored files are in,
// and runs from the browser's frame callback from then on.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <charconv>
#include <memory>
#include <string_view>

#include "app/web/page_bridge.hpp"
#include "app/web/web_game.hpp"
#include "runtime/platform/atomic_file.hpp"

namespace {

// The page's one game, reached from the browser's callbacks.
std::unique_ptr<hm_web::WebGame> game;
hm_web::WebOptions options;

// key=value arguments from the page's address (page.js); unknown or
// malformed ones are passed over, as a web page does with its query.
void ReadArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const size_t eq = arg.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = arg.substr(0, eq), value = arg.substr(eq + 1);
        auto number = [&](auto& out) { std::from_chars(value.data(), value.data() + value.size(), out); };
        if (key == "autoplay" && (value == "careful" || value == "careless")) options.autoplay = value;
        if (key == "autoplay" && value.empty()) options.autoplay = "careful";
        if (key == "seed") number(options.seed);
        if (key == "levels") number(options.levels);
        if (key == "timing") options.timing = value == "1";
    }
}

bool OpenWebGl2() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias =
        EM_FALSE;  // as the desktop window: a software renderer would pay for it at every pixel
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(hm_web::kCanvasSelector, &attributes);
    return context > 0 && emscripten_webgl_make_context_current(context) == EMSCRIPTEN_RESULT_SUCCESS;
}

void RunFrame() {
    game->Frame();
    if (game->over()) emscripten_cancel_main_loop();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void hexmarch_storage_opened(int /*persistent*/) {
    if (game) return;
    game = hm_web::WebGame::Start(options);
    if (game) emscripten_set_main_loop(RunFrame, 0, false);
}

EMSCRIPTEN_KEEPALIVE void hexmarch_page_visible(int visible) {
    if (game) game->SetVisible(visible != 0);
}

}  // extern "C"

int main(int argc, char** argv) {
    ReadArguments(argc, argv);
    if (!OpenWebGl2()) {
        hm_web::ShowOnPage(hm_web::PageMessage::Error,
                           "hexmarch needs WebGL 2, which this browser does not offer (or has turned off). "
                           "It runs in current Chrome, Edge, Firefox and Safari (15 or later).");
        return 1;
    }
    // Every file the game replaces or moves aside is copied to IndexedDB after it.
    rt::SetDurableChangeHook([](const std::filesystem::path&) { hm_web::FlushStoredFolder(); });
    hm_web::WatchPageVisibility();
    hm_web::OpenStoredFolder(options.dataFolder.c_str());
    return 0;
}

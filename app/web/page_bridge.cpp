/*
 * The EM_JS blocks are JavaScript bodies callable from C++, and the hm_web functions wrap them in
 * C++ types. Text crosses as a pointer into wasm memory that the script decodes, a vector as
 * pointer and length. The page answers through exported C functions, which carry a leading
 * underscore on the script side.
 */
#include "app/web/page_bridge.hpp"

#include <emscripten.h>

#include <string>

namespace {

// clang-format off
EM_JS(void, hexmarch_js_show, (int error, const char* text), {
    hexmarchPage.show(error ? 'error' : 'warning', UTF8ToString(text));
});

// The folder name becomes a script string before open is called, so the callback does not depend
// on the pointer.
EM_JS(void, hexmarch_js_open_storage, (const char* folder), {
    hexmarchStorage.open(UTF8ToString(folder), function(ok) { _hexmarch_storage_opened(ok ? 1 : 0); });
});

EM_JS(void, hexmarch_js_flush_storage, (), {
    hexmarchStorage.flush();
});

// The pattern arrives as a byte address; shifted right by 2 it is an index into HEAP32, so address
// 4096 is element 1024.
EM_JS(void, hexmarch_js_vibrate, (const int* pattern, int count), {
    if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
    var ms = [];
    for (var i = 0; i < count; ++i) ms.push(HEAP32[(pattern >> 2) + i]);
    // A browser may refuse (no user gesture yet, a setting): the game goes on.
    try { navigator.vibrate(ms); } catch (e) {}
});

EM_JS(void, hexmarch_js_watch_visibility, (), {
    var last = true;
    var tell = function(visible) {
        // Hiding a page can raise both visibilitychange and pagehide; only a real change from the
        // last state is passed on.
        if (visible === last) return;
        last = visible;
        _hexmarch_page_visible(visible ? 1 : 0);
    };
    document.addEventListener('visibilitychange', function() { tell(document.visibilityState === 'visible'); });
    window.addEventListener('pagehide', function() { tell(false); });
    window.addEventListener('pageshow', function() { tell(document.visibilityState === 'visible'); });
});
EM_JS(void, hexmarch_js_mark_first_frame, (), {
    performance.mark('hexmarch-first-frame');
});

// The frames list is made on first use, but window.hexmarch itself must exist by then.
EM_JS(void, hexmarch_js_record_frame, (int battle, double milliseconds), {
    (window.hexmarch.frames = window.hexmarch.frames || []).push([battle, milliseconds, performance.now()]);
});
// clang-format on

}  // namespace

namespace hm_web {

void ShowOnPage(PageMessage kind, std::string_view text) {
    // A string_view need not end in a zero byte, which the script's decoding relies on, hence the
    // copy.
    const std::string line(text);
    hexmarch_js_show(kind == PageMessage::Error ? 1 : 0, line.c_str());
}

void OpenStoredFolder(const char* folder) { hexmarch_js_open_storage(folder); }

void FlushStoredFolder() { hexmarch_js_flush_storage(); }

void VibratePattern(const std::vector<int>& milliseconds) {
    // An empty pattern would cancel a vibration still running, so it is not sent.
    if (!milliseconds.empty())
        hexmarch_js_vibrate(milliseconds.data(), static_cast<int>(milliseconds.size()));
}

void WatchPageVisibility() { hexmarch_js_watch_visibility(); }

void MarkFirstFrame() { hexmarch_js_mark_first_frame(); }

void RecordFrameTime(bool battle, double milliseconds) {
    hexmarch_js_record_frame(battle ? 1 : 0, milliseconds);
}

}  // namespace hm_web

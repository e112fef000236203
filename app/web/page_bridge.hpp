#pragma once
// The calls into the page's own script (page.js): messages on the page, the
// IndexedDB-backed save folder, vibration and the page's lifecycle.
#include <string_view>
#include <vector>

namespace hm_web {

enum class PageMessage { Warning, Error };

// Shows a line over the game; an error stays, a warning never hides one.
void ShowOnPage(PageMessage kind, std::string_view text);

// Mounts `folder` on IndexedDB and loads what earlier visits stored there,
// then calls the exported hexmarch_storage_opened(persistent). Storage the
// browser refuses leaves the folder in memory, with a warning on the page.
void OpenStoredFolder(const char* folder);
// Copies the folder to IndexedDB (later, in the browser's own time).
void FlushStoredFolder();

// navigator.vibrate where the browser has it; nothing where it has not.
void VibratePattern(const std::vector<int>& milliseconds);

// Calls the exported hexmarch_page_visible(visible) when the page is hidden
// or shown again (tab switch, phone locked, page closed or restored).
void WatchPageVisibility();

// Marks the first drawn frame for the page's performance timeline.
void MarkFirstFrame();
// Hands one frame's stage (battle or runner) and its time in the game's code
// to the page, for the frame-time benchmark.
void RecordFrameTime(bool battle, double milliseconds);

}  // namespace hm_web

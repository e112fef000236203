#pragma once
// The game in the page: one world stepped on the fixed clock of the other
// front ends from the browser's frame callback, drawn by the desktop's
// renderer into the canvas, with touches, keys, vibration and a save folder
// that outlives the page, and the mixer's sound through Web Audio.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/desktop/gl/frame_renderer.hpp"
#include "app/desktop/model/pause_state.hpp"
#include "app/desktop/model/run_stage.hpp"
#include "app/desktop/model/step_clock.hpp"
#include "app/headless/autoplay_player.hpp"
#include "app/headless/headless_app.hpp"
#include "app/headless/level_report.hpp"
#include "app/headless/report_writer.hpp"
#include "app/web/web_audio_output.hpp"
#include "app/web/web_canvas.hpp"
#include "app/web/web_input.hpp"
#include "runtime/core/world.hpp"
#include "runtime/ui/touch_capture.hpp"

namespace hm_web {

struct WebOptions {
    std::string autoplay;  // "", "careful" or "careless": the built-in player plays
    uint64_t seed = 1;
    int levels = -1;      // with the built-in player: stop after this many attempts
    bool timing = false;  // hand each frame's stage and times to the page (benchmarks)
    std::string contentRoot = "/content";
    std::string dataFolder = "/data";
    std::string fontFile = "/font/DejaVuSans.ttf";
    std::string contentEnd = "/content_end.txt";  // packed last: a package cut short lacks it
};

class WebGame {
  public:
    // Nothing when the game cannot start; the reason is then on the page.
    static std::unique_ptr<WebGame> Start(const WebOptions& options);
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // One frame of the browser: the game steps due since the last one, then a drawing.
    void Frame();
    // The page was hidden (another tab, the phone locked, the page closed) or shown again.
    void SetVisible(bool visible);
    bool over() const { return over_; }

  private:
    explicit WebGame(const WebOptions& options);
    bool Setup();
    // One game step; false when the run is over.
    bool Step();
    void Finish();
    // Follows the pause the player asks for (the HUD's pause button).
    void SyncPlayerPause();
    void Pause(bool paused);

    WebOptions options_;
    WebCanvas canvas_;
    WebInput input_{canvas_};
    // Declared before the world, so they outlive the world's hooks that call them.
    ReportWriter report_{"/dev/stdout"};  // the page's console, one JSON line per event
    std::unique_ptr<rt::World> world_;
    // After the world: the page stops pulling from the world's mixer before the world goes.
    WebAudioOutput audio_;
    std::optional<LevelReport> levels_;
    std::optional<hm_desktop::RunStageWatcher> stage_;
    std::optional<AutoPlayer> player_;
    std::optional<hm_desktop::FrameRenderer> renderer_;
    hm_desktop::PauseState pause_;
    rt::CapturedTouches captured_;
    hm_desktop::StepClock clock_{kHeadlessFrameSeconds};
    double previous_ = -1;
    bool drawnOnce_ = false;
    bool over_ = false;
};

}  // namespace hm_web

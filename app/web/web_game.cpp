#include "app/web/web_game.hpp"

#include <emscripten/emscripten.h>

#include <stdexcept>

#include "app/desktop/gl/gl_api.hpp"
#include "app/desktop/model/screen_targets.hpp"
#include "app/headless/headless_app.hpp"
#include "app/web/page_bridge.hpp"
#include "app/web/vibration_pattern.hpp"
#include "game/game_types.hpp"
#include "runtime/audio/audio_system.hpp"
#include "runtime/core/world.hpp"
#include "runtime/core/world_options.hpp"
#include "runtime/platform/atomic_file.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/ui/interface_frame.hpp"

namespace hm_web {

namespace {

// The fixed step of the other front ends, so a level plays the same here.
constexpr float kStep = kHeadlessFrameSeconds;

std::string FirstProblem(const std::vector<rt::Problem>& problems) {
    return problems.empty() ? std::string("the opening scene did not load") : problems.front().Text();
}

double Seconds() { return emscripten_get_now() / 1000.0; }

}  // namespace

WebGame::WebGame(const WebOptions& options) : options_(options) {}

WebGame::~WebGame() {
    if (world_) world_->platform().haptics().SetBackend({});
}

std::unique_ptr<WebGame> WebGame::Start(const WebOptions& options) {
    std::unique_ptr<WebGame> game(new WebGame(options));
    if (!game->Setup()) return nullptr;
    return game;
}

bool WebGame::Setup() {
    // The package holds its files in order; one cut short in transit lacks its last.
    if (rt::ReadWholeFile(options_.contentEnd).text.empty()) {
        ShowOnPage(PageMessage::Error,
                   "The packed content index.data is cut short or damaged; reload the page, "
                   "or copy the site folder to the host again.");
        return false;
    }
    canvas_.Refresh();
    rt::WorldOptions worldOptions;
    worldOptions.contentRoot = options_.contentRoot;
    worldOptions.types = MakeGameTypes();
    worldOptions.platform.dataFolder = options_.dataFolder;
    worldOptions.platform.seed = options_.seed;
    worldOptions.platform.echoLog = true;
    world_ = std::make_unique<rt::World>(std::move(worldOptions));
    rt::World& world = *world_;
    world.OnSceneLoaded([this](const std::string& scene) {
        report_.Write({{"event", "scene-loaded"}, {"scene", scene}, {"frame", world_->time().frameCount}});
    });
    world.platform().storage().OnWritten([this](const std::string& file) {
        report_.Write({{"event", "saved"}, {"file", file}, {"frame", world_->time().frameCount}});
    });
    world.platform().haptics().SetBackend(
        [](rt::HapticKind kind) { VibratePattern(VibrationPatternFor(kind)); });
    world.System<rt::AudioSystem>().StartOutput(audio_,
                                                std::filesystem::path(options_.contentRoot) / "audio");
    world.input().SetScreenSize(glm::vec2(canvas_.pixels()));

    try {
        renderer_.emplace(options_.fontFile,
                          [&world](const std::string& line) { world.log().Warning(line); });
    } catch (const std::exception& e) {
        ShowOnPage(PageMessage::Error, std::string("The game cannot draw in this browser: ") + e.what());
        return false;
    }
    stage_.emplace(world);
    levels_.emplace(world, report_, nullptr);
    std::vector<rt::Problem> problems;
    if (!world.LoadSceneNow("Opening", &problems)) {
        ShowOnPage(PageMessage::Error, "The game's content is damaged: " + FirstProblem(problems));
        return false;
    }
    if (!options_.autoplay.empty())
        player_.emplace(world, AutoPlayer::StyleNamed(options_.autoplay).value_or(AutoPlayer::Style::Careful),
                        options_.seed);
    input_.Listen();
    return true;
}

void WebGame::SetVisible(bool visible) {
    const std::optional<bool> paused = pause_.SetFocused(visible);
    if (!paused || over_) return;
    Pause(*paused);
}

void WebGame::Pause(bool paused) {
    if (paused) input_.CancelAll();
    // Hidden, the page hears nothing; paused by the player, the pause menu still does.
    input_.SetIgnoring(paused && !pause_.interfaceOnly());
    // Pausing saves, as losing focus does on the desktop; the save reaches IndexedDB through the write hook.
    world_->ApplicationPause(paused);
    previous_ = -1;
    clock_.Forget();
}

void WebGame::SyncPlayerPause() {
    if (std::optional<bool> change = pause_.SetPlayerPaused(world_->platform().pause().paused()))
        Pause(*change);
}

bool WebGame::Step() {
    rt::World& world = *world_;
    world.input().SetScreenSize(glm::vec2(canvas_.pixels()));
    // The built-in player takes over from the fingers.
    rt::FrameInput live = input_.NextFrame(hm_desktop::FindScreenTargets(world), kStep);
    // A press on the pause or gear button is the interface's alone, not also a touch on the track.
    if (rt::FrameInput own = captured_.Take(world, live); !own.touches.empty()) {
        rt::RunInterfaceFrame(world, std::move(own));
        if (world.platform().pause().paused()) return true;  // frozen from this frame on
    }
    world.input().SetFrame(player_ ? player_->NextFrame() : std::move(live));
    world.Step(kStep);
    if (!world.loadProblems().empty()) {
        const std::string problem = world.loadProblems().front().Text();
        report_.Write({{"event", "error"}, {"message", problem}, {"frame", world.time().frameCount}});
        ShowOnPage(PageMessage::Error, "The game's content is damaged: " + problem);
        return false;
    }
    if (world.quitRequested()) return false;
    return !(player_ && options_.levels >= 0 && levels_->finishedAttempts() >= options_.levels);
}

void WebGame::Finish() {
    over_ = true;
    levels_->Flush();
    world_->ApplicationQuit();
    input_.SetIgnoring(true);
}

void WebGame::Frame() {
    if (over_) return;
    const double start = Seconds();
    canvas_.Refresh();
    if (previous_ < 0) previous_ = start - kStep;
    bool running = true;
    SyncPlayerPause();
    if (pause_.interfaceOnly()) {
        // The clocks stand still; only the pause menu's buttons answer.
        rt::RunInterfaceFrame(*world_, input_.NextFrame(hm_desktop::FindScreenTargets(*world_), kStep));
        SyncPlayerPause();
    } else if (!pause_.paused()) {
        clock_.BeginFrame(start - previous_);
        while (running && !pause_.paused() && clock_.TakeStep()) {
            running = Step();
            SyncPlayerPause();  // a pause button the game heard stops the steps at once
        }
    }
    previous_ = start;
    const glm::ivec2 size = canvas_.pixels();
    renderer_->Draw(*world_, size.x, size.y, static_cast<float>(start));
    if (!drawnOnce_) {
        drawnOnce_ = true;
        MarkFirstFrame();
    }
    if (options_.timing) {
        // A software renderer may still be filling pixels when the calls return.
        glFinish();
        RecordFrameTime(stage_->stage() == hm_desktop::RunStage::Battle, (Seconds() - start) * 1000.0);
    }
    if (!running) Finish();
}

}  // namespace hm_web

/*
 * Plays the game in a window until the player quits, a frame limit or the end of a replay is
 * reached, or a scene fails to load. RunDesktop opens the window and hands it to a DesktopRun,
 * whose Setup builds the world and loads the opening scene. Each pass of the loop in Run then
 * handles events, takes the fixed steps that are due, draws and swaps, and Teardown closes the
 * run. Reasons to pause are gathered in pause_, and changes it reports reach the world through
 * Pause. The exit code builds up in status_.
 */
#include "app/desktop/app/desktop_app.hpp"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "app/desktop/app/desktop_input.hpp"
#include "app/desktop/app/game_controllers.hpp"
#include "app/desktop/app/sdl_audio_output.hpp"
#include "app/desktop/app/sdl_window.hpp"
#include "app/desktop/gl/frame_renderer.hpp"
#include "app/desktop/gl/screenshot.hpp"
#include "app/desktop/model/pause_state.hpp"
#include "app/desktop/model/screen_targets.hpp"
#include "app/desktop/model/step_clock.hpp"
#include "app/headless/autoplay_player.hpp"
#include "app/headless/report_writer.hpp"
#include "game/game_types.hpp"
#include "runtime/audio/audio_system.hpp"
#include "runtime/core/world.hpp"
#include "runtime/core/world_options.hpp"
#include "runtime/input/input_recorder.hpp"
#include "runtime/input/input_replayer.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/ui/interface_frame.hpp"
#include "runtime/ui/touch_capture.hpp"

namespace {

using hm_desktop::DesktopInput;
using hm_desktop::FrameRenderer;
using hm_desktop::GameControllers;
using hm_desktop::PauseState;
using hm_desktop::SdlWindow;

// The game steps on a fixed clock, as headless runs do, so a recorded run
// replays the same anywhere; the screen shows the latest step.
constexpr float kStep = kHeadlessFrameSeconds;

void PrintProblems(const std::vector<rt::Problem>& problems) {
    for (const auto& p : problems) std::cerr << "hexmarch: " << p.Text() << '\n';
}

class DesktopRun {
  public:
    DesktopRun(const DesktopOptions& options, SdlWindow& window) : options_(options), window_(window) {}
    int Run();

  private:
    bool Setup();
    void StartSound();
    void HandleEvents();
    void Pause(bool paused);
    // Follows the player's pause (a key, or a button the game heard).
    void SyncPlayerPause();
    void TogglePlayerPause();
    void SetFullscreen(bool fullscreen);
    void OnSettingsChanged();
    // One game frame; false when the run is over.
    bool Step();
    void Teardown();

    // Both are held by reference and must outlive the run.
    const DesktopOptions& options_;
    SdlWindow& window_;
    // When set, the log feeds the game, and neither live input nor the built-in player does.
    std::optional<rt::InputReplayer> replay_;
    uint64_t seed_ = 1;
    // Declared before the world, so they outlive the world's hooks that call them.
    GameControllers controllers_;
    std::unique_ptr<ReportWriter> report_;
    std::unique_ptr<rt::World> world_;
    // After the world: the device stops pulling from the world's mixer before the world goes.
    hm_desktop::SdlAudioOutput audio_;
    std::optional<rt::InputRecorder> recorder_;
    std::optional<AutoPlayer> player_;
    // Set once the opening scene has loaded; Teardown tells the world of the quit only then.
    bool started_ = false;
    DesktopInput input_;
    rt::CapturedTouches captured_;
    PauseState pause_;
    // Counts world steps, not passes of the loop: a frame in which only the interface ran is left
    // out, so the frame limit does not see it.
    int64_t framesRun_ = 0;
    // The exit code: 1 when the replay, a scene or the renderer fails, 2 when a file cannot be
    // written. A failed write late in the run does not replace an earlier code.
    int status_ = 0;
    bool quit_ = false;
};

// On false the reason has been printed and its code is in status_, which Run returns without
// calling Teardown.
bool DesktopRun::Setup() {
    seed_ = options_.run.seed;
    if (!options_.run.replayFile.empty()) {
        std::vector<rt::InputLogProblem> logProblems;
        // Loaded before the world is built, because the seed in its header replaces the one from
        // the options.
        replay_ = rt::InputReplayer::Load(options_.run.replayFile, logProblems);
        if (!replay_) {
            for (const auto& p : logProblems) std::cerr << "hexmarch: " << p.Text() << '\n';
            status_ = 1;
            return false;
        }
        seed_ = replay_->header().seed;
    }
    report_ = std::make_unique<ReportWriter>(options_.run.reportFile);
    if (!report_->ok()) {
        std::cerr << "hexmarch: cannot write the report file " << options_.run.reportFile << '\n';
        status_ = 2;
        return false;
    }
    rt::WorldOptions worldOptions;
    worldOptions.contentRoot = options_.run.contentRoot;
    worldOptions.types = MakeGameTypes();
    worldOptions.platform.dataFolder = options_.run.dataFolder;
    worldOptions.platform.seed = seed_;
    worldOptions.platform.echoLog = options_.run.echoLog;
    world_ = std::make_unique<rt::World>(std::move(worldOptions));

    rt::World& world = *world_;
    // These hooks are set before the opening scene is loaded, so that they are in place for that
    // load too.
    world.OnSceneLoaded([this](const std::string& scene) {
        report_->Write({{"event", "scene-loaded"}, {"scene", scene}, {"frame", world_->time().frameCount}});
    });
    world.platform().storage().OnWritten([this](const std::string& file) {
        report_->Write({{"event", "saved"}, {"file", file}, {"frame", world_->time().frameCount}});
    });
    world.platform().haptics().SetBackend([this](rt::HapticKind kind) { controllers_.Rumble(kind); });
    // A screenshot run keeps its window as it opened and stays silent, so it is the same every time.
    const bool screenshot = !options_.screenshotFile.empty();
    if (!screenshot) StartSound();
    world.platform().pause().SetQuitOffered(true);
    world.platform().settings().SetFullscreenOffered(!screenshot);
    world.platform().settings().changed.Register<&DesktopRun::OnSettingsChanged>(this);
    // The handler above hears of changes only, so the stored setting is applied once by hand.
    if (!screenshot) OnSettingsChanged();

    // The window's size is not forced on a replayed run, here or in Step.
    if (!replay_) world.input().SetScreenSize(glm::vec2(window_.drawableSize()));
    std::vector<rt::Problem> problems;
    if (!world.LoadSceneNow(options_.run.openingScene, &problems)) {
        PrintProblems(problems);
        status_ = 1;
        return false;
    }
    started_ = true;
    // A replay wins over autoplay, and an unknown style name falls back to the careful one.
    if (!options_.run.autoplay.empty() && !replay_)
        player_.emplace(
            world, AutoPlayer::StyleNamed(options_.run.autoplay).value_or(AutoPlayer::Style::Careful), seed_);
    // The header takes the screen size and seed as they stand now, so this comes after both are
    // settled.
    if (!options_.run.recordFile.empty())
        recorder_.emplace(rt::InputLogHeader{world.input().screenSize(), seed_});
    return true;
}

// The sounds are synthesised only when there is a device to play them on.
void DesktopRun::StartSound() {
    world_->System<rt::AudioSystem>().StartOutput(audio_, options_.run.contentRoot / "audio");
}

// Input is cancelled before the world hears of the pause; resuming cancels nothing.
void DesktopRun::Pause(bool paused) {
    if (paused) input_.CancelAll();
    world_->ApplicationPause(paused);
}

// Acts only when pause_ reports a change, so it can be called after each step without pausing the
// world again.
void DesktopRun::SyncPlayerPause() {
    if (std::optional<bool> change = pause_.SetPlayerPaused(world_->platform().pause().paused()))
        Pause(*change);
}

void DesktopRun::TogglePlayerPause() {
    rt::PlayerPause& pause = world_->platform().pause();
    pause.Set(!pause.paused());  // the pause menu shows or hides itself
    SyncPlayerPause();
}

void DesktopRun::SetFullscreen(bool fullscreen) {
    rt::SettingsStore& settings = world_->platform().settings();
    rt::Settings next = settings.current();
    next.fullscreen = fullscreen;
    settings.Set(next);  // stored, and applied by OnSettingsChanged
}

void DesktopRun::OnSettingsChanged() {
    const rt::Settings& settings = world_->platform().settings().current();
    // This runs on changes to other settings too, and ToggleFullscreen flips the window rather
    // than setting it. Without the comparison, a change of volume or mute could flip the screen.
    if (settings.fullscreen != window_.fullscreen() && options_.screenshotFile.empty())
        window_.ToggleFullscreen();
}

void DesktopRun::HandleEvents() {
    const bool screenshot = !options_.screenshotFile.empty();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) quit_ = true;
        if (event.type == SDL_WINDOWEVENT && event.window.windowID == window_.id() && !screenshot) {
            // A screenshot run keeps going whatever the window manager does, so it is the same every time.
            std::optional<bool> change;
            // Focus and minimising are told to pause_ separately; the world is paused or resumed
            // only if that yields a change.
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: change = pause_.SetFocused(false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: change = pause_.SetFocused(true); break;
                case SDL_WINDOWEVENT_MINIMIZED: change = pause_.SetMinimized(true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: change = pause_.SetMinimized(false); break;
                default: break;
            }
            if (change) Pause(*change);
        }
        // While paused the game hears nothing (the pause menu still does); controllers still come and go.
        const bool hears = !pause_.paused() || pause_.interfaceOnly();
        // Takes the keys of controller events while nothing is listening, so they are dropped and
        // do not wait for the resume.
        std::vector<rt::Key> ignored;
        controllers_.HandleEvent(event, hears ? input_.pendingKeys() : ignored);
        if (hears) input_.HandleEvent(event, window_.windowSize(), window_.drawableSize());
    }
    rt::World& world = *world_;
    // Requests are acted on after the queue is empty, so several events in one pass lead to one
    // look at each.
    if (input_.fullscreenRequested()) SetFullscreen(!window_.fullscreen());
    if (input_.mutePressed()) world.platform().settings().ToggleMute();
    // In fullscreen the first press only leaves it; a press in the window toggles the pause.
    if (input_.escapePressed()) {
        if (window_.fullscreen()) {
            SetFullscreen(false);  // the way out a player tries first
        } else if (!screenshot) {
            TogglePlayerPause();
        }
    }
    // Read into a variable first, because || would skip this call whenever the controller's button
    // was pressed too. Both pressed in one pass toggle the pause once, not twice.
    const bool pausePressed = input_.pausePressed();
    if ((controllers_.pausePressed() || pausePressed) && !screenshot) TogglePlayerPause();
}

bool DesktopRun::Step() {
    rt::World& world = *world_;
    const int64_t worldFrame = world.time().frameCount;
    rt::FrameInput live = input_.NextFrame(controllers_.State(), hm_desktop::FindScreenTargets(world), kStep);
    if (replay_) {
        replay_->Feed(worldFrame, world.input());
        // With a frame limit the run goes on past the end of the log until the limit. Without one
        // it ends when the log is finished and no touch is left.
        if (options_.run.frames < 0 && replay_->finished(worldFrame) && world.input().frame().touches.empty())
            return false;
    } else {
        world.input().SetScreenSize(glm::vec2(window_.drawableSize()));
        // A press on the pause or gear button is the interface's alone, not also a touch on the track.
        if (rt::FrameInput own = captured_.Take(world, live); !own.touches.empty()) {
            rt::RunInterfaceFrame(world, std::move(own));
            // Returning here skips the recording, the world's step and the count, so this frame
            // leaves no trace in a recorded run.
            if (world.platform().pause().paused()) return true;  // frozen from this frame on
        }
        // The built-in player takes over from the mouse, as it would from a finger.
        world.input().SetFrame(player_ ? player_->NextFrame() : std::move(live));
    }
    // Recorded after the input is set and before the step, under the frame number read at the top.
    // A replay feeds by that same number, so the two line up.
    if (recorder_) recorder_->Record(worldFrame, world.input().frame(), world.input().screenSize());
    world.Step(kStep);
    ++framesRun_;
    if (!world.loadProblems().empty()) {
        PrintProblems(world.loadProblems());
        report_->Write({{"event", "error"},
                        {"message", world.loadProblems().front().Text()},
                        {"frame", world.time().frameCount}});
        status_ = 1;
        return false;
    }
    if (world.quitRequested()) return false;
    // Negative means no limit. The check follows the step, so a limit of 3 ends the run with the
    // third step.
    return options_.run.frames < 0 || framesRun_ < options_.run.frames;
}

int DesktopRun::Run() {
    if (!Setup()) return status_;
    rt::World& world = *world_;
    // The renderer's GL objects die before the window's context does.
    std::optional<FrameRenderer> made;
    // The world is already running at this point, so a failure here has to go through Teardown,
    // unlike one in Setup.
    try {
        made.emplace(options_.fontFile, [&world](const std::string& line) { world.log().Warning(line); });
    } catch (const std::exception& e) {
        // Only the front end's own start-up (its shaders) throws.
        std::cerr << "hexmarch: the window cannot draw: " << e.what() << '\n';
        status_ = 1;
        Teardown();
        return status_;
    }
    FrameRenderer& renderer = *made;
    const bool screenshot = !options_.screenshotFile.empty();
    const uint64_t start = SDL_GetPerformanceCounter();
    const double tick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    double previous = 0;
    hm_desktop::StepClock steps(kStep);
    bool running = true;
    while (running && !quit_) {
        HandleEvents();
        if (quit_) break;
        const double now = static_cast<double>(SDL_GetPerformanceCounter() - start) * tick;
        // One step for each picture, whatever the real time, so the result does not depend on the
        // speed of the machine.
        if (screenshot) {
            running = Step();
        } else if (pause_.paused()) {
            steps.Forget();
            if (pause_.interfaceOnly()) {
                // The clocks stand still; only the pause menu's buttons answer.
                rt::RunInterfaceFrame(world, input_.NextFrame(controllers_.State(),
                                                              hm_desktop::FindScreenTargets(world), kStep));
                SyncPlayerPause();
                if (world.quitRequested()) break;
            }
        } else {
            steps.BeginFrame(now - previous);
            // A pass may take several steps or none, as the elapsed time demands. The pause is
            // checked again before each one, since a step can start it.
            while (running && !pause_.paused() && steps.TakeStep()) {
                running = Step();
                SyncPlayerPause();  // a pause button the game heard stops the steps at once
            }
        }
        // Moved on in paused passes as well, so the first pass after a pause measures one pass and
        // not the whole break.
        previous = now;
        const glm::ivec2 size = window_.drawableSize();
        const float clock = screenshot ? static_cast<float>(framesRun_) * kStep : static_cast<float>(now);
        renderer.Draw(world, size.x, size.y, clock);
        // Taken after Draw and before Swap, since a swap leaves the back buffer's contents
        // undefined. A run that ends early still saves its last picture.
        if (screenshot && (framesRun_ >= options_.screenshotFrames || !running)) {
            std::string error;
            if (!hm_desktop::SaveScreenshot(options_.screenshotFile, size.x, size.y, error)) {
                std::cerr << "hexmarch: " << error << '\n';
                if (status_ == 0) status_ = 2;
            }
            running = false;
        }
        window_.Swap();
        // Sleeps until an event comes or 100 ms pass, so a paused window does not spin. With a
        // null pointer the event stays queued for HandleEvents.
        if (pause_.paused()) SDL_WaitEventTimeout(nullptr, 100);
    }
    Teardown();
    return status_;
}

// The game hears of the quit while sound and hooks are still in place; then the sound stops and
// the recording is saved. It also runs when the renderer could not start, before any step was
// taken.
void DesktopRun::Teardown() {
    if (started_) {
        world_->ApplicationQuit();
        world_->platform().haptics().SetBackend({});
    }
    if (world_) world_->platform().settings().changed.Unregister<&DesktopRun::OnSettingsChanged>(this);
    audio_.Stop();
    if (recorder_) {
        if (rt::FileResult saved = recorder_->Save(options_.run.recordFile); !saved.ok) {
            std::cerr << "hexmarch: " << saved.error << '\n';
            if (status_ == 0) status_ = 2;
        }
    }
}

}  // namespace

// A variable that is set but empty counts as missing. No connection is tried, so true does not
// promise that a window will open.
bool DisplayConfigured() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Nothing means that no window could be opened, which the caller can tell from a run that ended
// with a failing status. The window is declared before the run and so is destroyed after it.
std::optional<int> RunDesktop(const DesktopOptions& options) {
    std::string error;
    std::unique_ptr<SdlWindow> window =
        SdlWindow::Open("hexmarch", options.screenshotFile.empty(), options.windowSize, error);
    if (!window) {
        std::cerr << "hexmarch: " << error << '\n';
        return std::nullopt;
    }
    DesktopRun run(options, *window);
    return run.Run();
}

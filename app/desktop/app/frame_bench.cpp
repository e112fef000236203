/*
 * Plays the game with the automatic player and measures each frame in wall-clock time while the
 * game itself advances by a fixed step. Open builds the window, world, player and renderer in that
 * order, and RunFrame then feeds one input, steps the world and optionally draws. RunFrameBench
 * calls it in a loop, sorts the samples by stage and writes the summaries to the console and the
 * report. A load problem leaves a text in `error_`, which makes the run fail; a quit or a closed
 * window merely ends it early.
 */
#include "app/desktop/app/frame_bench.hpp"

#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "app/desktop/app/sdl_window.hpp"
#include "app/desktop/gl/frame_renderer.hpp"
#include "app/desktop/model/frame_time_summary.hpp"
#include "app/headless/autoplay_player.hpp"
#include "app/headless/report_writer.hpp"
#include "game/game_types.hpp"
#include "runtime/core/world.hpp"
#include "runtime/core/world_options.hpp"
#include "runtime/platform/log.hpp"

namespace hm_desktop {

namespace {

constexpr glm::ivec2 kBenchWindow{1280, 720};

// Uses the steady clock, which changes to the system time cannot move, so a span is never
// negative.
double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Declared in the order they must be built; they are destroyed the other
// way round, the GL objects before the context and the world before SDL.
struct FrameBench::Parts {
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<rt::World> world;
    std::optional<RunStageWatcher> stage;
    std::optional<AutoPlayer> player;
    std::optional<FrameRenderer> renderer;
    // Once set it stays set, and each later RunFrame returns nothing at once.
    bool over = false;
};

FrameBench::FrameBench(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {
    // glGetString needs a current context, which the window in `parts` already holds. A null
    // answer leaves the name empty.
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) rendererName_ = name;
}

FrameBench::~FrameBench() {
    // Runs before the members are destroyed, so the world gets its quit call while the window,
    // player and renderer still exist.
    if (parts_ && parts_->world) parts_->world->ApplicationQuit();
}

std::unique_ptr<FrameBench> FrameBench::Open(const DesktopOptions& options, std::string& error) {
    auto parts = std::make_unique<Parts>();
    const glm::ivec2 size =
        options.windowSize.x > 0 && options.windowSize.y > 0 ? options.windowSize : kBenchWindow;
    // Vsync is off, since waiting for the display would otherwise be counted as frame time.
    parts->window = SdlWindow::Open("hexmarch frame timing", false, size, error);
    if (!parts->window) return nullptr;

    rt::WorldOptions worldOptions;
    worldOptions.contentRoot = options.run.contentRoot;
    worldOptions.types = MakeGameTypes();
    worldOptions.platform.dataFolder = options.run.dataFolder;
    worldOptions.platform.seed = options.run.seed;
    worldOptions.platform.echoLog = options.run.echoLog;
    parts->world = std::make_unique<rt::World>(std::move(worldOptions));
    rt::World& world = *parts->world;
    // The size is set before the opening scene loads, so the scene can already see the real screen
    // during loading.
    world.input().SetScreenSize(glm::vec2(parts->window->drawableSize()));
    parts->stage.emplace(world);
    std::vector<rt::Problem> problems;
    if (!world.LoadSceneNow(options.run.openingScene, &problems)) {
        error = problems.empty() ? "the opening scene did not load" : problems.front().Text();
        return nullptr;
    }
    // A style name that StyleNamed does not recognise also ends up as Careful. The player shares
    // the world's seed.
    parts->player.emplace(world,
                          AutoPlayer::StyleNamed(options.run.autoplay).value_or(AutoPlayer::Style::Careful),
                          options.run.seed);
    try {
        // The callback keeps a reference to the world. It stays valid when `parts` is moved into
        // the FrameBench below, because the world lives on the heap and only its owning pointer
        // changes hands.
        parts->renderer.emplace(options.fontFile,
                                [&world](const std::string& line) { world.log().Warning(line); });
    } catch (const std::exception& e) {
        error = std::string("the window cannot draw: ") + e.what();
        return nullptr;
    }
    return std::unique_ptr<FrameBench>(new FrameBench(std::move(parts)));
}

RunStage FrameBench::stage() const { return parts_->stage->stage(); }

glm::ivec2 FrameBench::drawableSize() const { return parts_->window->drawableSize(); }

std::optional<FrameSample> FrameBench::RunFrame(bool draw) {
    Parts& p = *parts_;
    if (p.over) return std::nullopt;
    // The clock starts before the events are read, so `seconds` also covers event handling and the
    // automatic player's choice of input.
    const auto start = std::chrono::steady_clock::now();
    // Events are read as a played frame reads them, but only a close is heeded.
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT) p.over = true;
    rt::World& world = *p.world;
    const glm::ivec2 size = p.window->drawableSize();
    // The window can be resized, so the size is read anew each frame and used for both the input
    // and the drawing.
    world.input().SetScreenSize(glm::vec2(size));
    world.input().SetFrame(p.player->NextFrame());
    world.Step(kHeadlessFrameSeconds);
    if (!world.loadProblems().empty()) {
        error_ = world.loadProblems().front().Text();
        p.over = true;
    }
    if (world.quitRequested()) p.over = true;
    // A close noticed above still lets the world take this step, but the frame that ends the run
    // yields no sample.
    if (p.over) return std::nullopt;

    FrameSample sample;
    // Read after the step, so a frame that switches stage is filed under the new one.
    sample.stage = p.stage->stage();
    if (draw) {
        const auto drawStart = std::chrono::steady_clock::now();
        // The time passed to the renderer comes from the frame count, not the wall clock, so slow
        // drawing does not alter what a given frame shows.
        p.renderer->Draw(world, size.x, size.y,
                         static_cast<float>(world.time().frameCount) * kHeadlessFrameSeconds);
        p.window->Swap();
        // A software renderer may still be filling pixels when the calls return.
        glFinish();
        sample.drawSeconds = Since(drawStart);
    }
    sample.seconds = Since(start);
    return sample;
}

int RunFrameBench(const DesktopOptions& options, int64_t frames) {
    // The report is opened first, so an unwritable path ends the run with status 2 before any
    // window appears.
    ReportWriter report(options.run.reportFile);
    if (!report.ok()) {
        std::cerr << "hexmarch: cannot write the report file " << options.run.reportFile << '\n';
        return 2;
    }
    std::string error;
    std::unique_ptr<FrameBench> bench = FrameBench::Open(options, error);
    if (!bench) {
        std::cerr << "hexmarch: " << error << '\n';
        return 1;
    }
    // Indexed by the stage's numeric value, so Runner and Battle must be 0 and 1; a further stage
    // would need larger arrays.
    std::vector<double> total[2], drawn[2];
    // Either stage could take up the whole run, so each list gets room for all frames and none has
    // to grow during the loop.
    for (auto& v : total) v.reserve(static_cast<size_t>(frames));
    for (auto& v : drawn) v.reserve(static_cast<size_t>(frames));
    int64_t done = 0;
    for (; done < frames; ++done) {
        const std::optional<FrameSample> sample = bench->RunFrame();
        if (!sample) break;
        const auto stage = static_cast<size_t>(sample->stage);
        total[stage].push_back(sample->seconds);
        drawn[stage].push_back(sample->drawSeconds);
    }
    // Only a content problem sets this text. After a quit or a close the frames gathered so far
    // are still summarised and the status is 0.
    if (!bench->error().empty()) {
        std::cerr << "hexmarch: " << bench->error() << '\n';
        return 1;
    }
    const glm::ivec2 size = bench->drawableSize();
    // Mesa's software renderer spreads its work over this many threads; its default is one per core.
    const char* threads = std::getenv("LP_NUM_THREADS");
    const std::string threadNote = threads != nullptr && *threads != '\0' ? threads : "default";
    for (RunStage stage : {RunStage::Runner, RunStage::Battle}) {
        const auto i = static_cast<size_t>(stage);
        const FrameTimeSummary t = Summarize(total[i]);
        const FrameTimeSummary d = Summarize(drawn[i]);
        char line[256];
        // Samples are in seconds and shown in milliseconds: a median of 0.0165 prints as 16.50 ms.
        // The report below gets the values without this rounding. Both stages get a line, even one
        // that was never reached.
        std::snprintf(line, sizeof line,
                      "%-6s %6zu frames at %dx%d: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms "
                      "(drawing alone: median %.2f ms, 99th percentile %.2f ms)",
                      NameOf(stage), t.frames, size.x, size.y, t.median * 1e3, t.p99 * 1e3, t.worst * 1e3,
                      d.median * 1e3, d.p99 * 1e3);
        std::cout << line << '\n';
        report.Write({{"event", "frame-times"},
                      {"stage", NameOf(stage)},
                      {"frames", t.frames},
                      {"width", size.x},
                      {"height", size.y},
                      {"renderer", bench->rendererName()},
                      {"lpNumThreads", threadNote},
                      {"medianMs", t.median * 1e3},
                      {"p99Ms", t.p99 * 1e3},
                      {"worstMs", t.worst * 1e3},
                      {"drawMedianMs", d.median * 1e3},
                      {"drawP99Ms", d.p99 * 1e3}});
    }
    std::cout << "on " << bench->rendererName() << " (LP_NUM_THREADS " << threadNote << "), " << done
              << " of " << frames << " frames run\n";
    return 0;
}

}  // namespace hm_desktop

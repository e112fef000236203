// Drawn frames of the desktop front end: the built-in player plays level 1
// in a 1280x720 window without vsync, and each frame is timed from its game
// step to the moment the driver has finished its pixels (glFinish), the swap
// included. Needs a display; ./bench starts a virtual one when there is none.
//
// BM_RenderFrame/battle:0  frames of the runner stage, from the first one
// BM_RenderFrame/battle:1  frames of the arena battle, played up to undrawn
//
// Counters:
//   median_ms, p99_ms   median and 99th-percentile frame time of the frames in that stage
//   in_stage            share of the timed frames that showed that stage
#include <benchmark/benchmark.h>

#ifdef HEXMARCH_DESKTOP
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/app/desktop_app.hpp"
#include "app/desktop/app/frame_bench.hpp"
#include "app/desktop/model/frame_time_summary.hpp"
#include "bench_world.hpp"

namespace {

using hm_desktop::FrameBench;
using hm_desktop::FrameSample;
using hm_desktop::RunStage;

constexpr int kFramesToReachTheArena = 60 * 60 * 2;

void BM_RenderFrame(benchmark::State& state) {
    const RunStage wanted = state.range(0) != 0 ? RunStage::Battle : RunStage::Runner;
    if (!DisplayConfigured()) {
        state.SkipWithError(
            "no display (DISPLAY and WAYLAND_DISPLAY are empty); ./bench runs this under xvfb-run");
        return;
    }
    // A fresh data folder, so every run starts from level 1.
    hm_bench::ScratchFolder data("render");
    DesktopOptions options;
    options.run.contentRoot = HEXMARCH_CONTENT_DIR;
    options.run.dataFolder = data.path();
    options.run.seed = 3;
    options.run.echoLog = false;
    std::string error;
    std::unique_ptr<FrameBench> bench = FrameBench::Open(options, error);
    if (!bench) {
        state.SkipWithError(("no window to draw in: " + error).c_str());
        return;
    }
    for (int i = 0; i < kFramesToReachTheArena && bench->stage() != wanted; ++i) {
        if (!bench->RunFrame(false)) break;
    }
    if (bench->stage() != wanted) {
        state.SkipWithError("the built-in player did not reach the arena");
        return;
    }
    std::vector<double> inStage;
    int64_t timed = 0;
    for (auto _ : state) {
        const std::optional<FrameSample> sample = bench->RunFrame(true);
        if (!sample) {
            state.SkipWithError(("the run ended: " + bench->error()).c_str());
            break;
        }
        state.SetIterationTime(sample->seconds);
        ++timed;
        if (sample->stage == wanted) inStage.push_back(sample->seconds);
    }
    const hm_desktop::FrameTimeSummary s = hm_desktop::Summarize(inStage);
    state.counters["median_ms"] = s.median * 1e3;
    state.counters["p99_ms"] = s.p99 * 1e3;
    state.counters["in_stage"] =
        timed > 0 ? static_cast<double>(inStage.size()) / static_cast<double>(timed) : 0.0;
    state.SetLabel(bench->rendererName());
}

BENCHMARK(BM_RenderFrame)
    ->ArgName("battle")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace
#endif

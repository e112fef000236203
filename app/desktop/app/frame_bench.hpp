#pragma once
// The cost of drawn frames: the built-in player plays in a window without
// vsync, on the fixed game clock, and each frame (its game step, its drawing,
// the swap and a wait until the driver has finished every pixel) is timed on
// its own and filed under the stage it showed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/desktop/app/desktop_app.hpp"
#include "app/desktop/model/run_stage.hpp"

namespace hm_desktop {

struct FrameSample {
    double seconds = 0;      // the whole frame
    double drawSeconds = 0;  // its drawing, swap and finish alone
    RunStage stage = RunStage::Runner;
};

class FrameBench {
  public:
    // Nothing, with the reason in `error`, when no window can be opened or
    // the opening scene does not load. `options.run.autoplay` picks the
    // player's style (careful when empty); a window size of zero is 1280x720.
    static std::unique_ptr<FrameBench> Open(const DesktopOptions& options, std::string& error);
    ~FrameBench();
    FrameBench(const FrameBench&) = delete;
    FrameBench& operator=(const FrameBench&) = delete;

    // Plays one frame and, when `draw`, draws it. Nothing once the run is
    // over: the game quit, the window was closed or content failed to load
    // (`error` says which).
    std::optional<FrameSample> RunFrame(bool draw = true);
    RunStage stage() const;
    const std::string& error() const { return error_; }
    const std::string& rendererName() const { return rendererName_; }
    glm::ivec2 drawableSize() const;

  private:
    struct Parts;
    explicit FrameBench(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
    std::string error_;
    std::string rendererName_;
};

// The --bench-frames run: `frames` frames, then one line per stage with its
// median and 99th-percentile frame time (and a "frame-times" report line
// each). Returns the exit status.
int RunFrameBench(const DesktopOptions& options, int64_t frames);

}  // namespace hm_desktop

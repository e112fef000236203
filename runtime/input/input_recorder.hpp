#pragma once
// Records a run's input as an input log (see input_log.hpp), to be replayed
// for an exact repeat of the run.
#include <cstdint>
#include <filesystem>
#include <string>

#include "runtime/input/input_log.hpp"
#include "runtime/platform/atomic_file.hpp"

namespace rt {

class InputRecorder {
  public:
    explicit InputRecorder(const InputLogHeader& header);

    // The input handed to the world for `frame`, before that frame runs.
    // Frames without touches, keys or a new screen size write nothing. False
    // (and nothing written) for a frame that does not come after the last one.
    bool Record(int64_t frame, const FrameInput& input, glm::vec2 screenSize);

    const std::string& text() const { return text_; }
    // Writes the log, replacing any file at `path` atomically.
    FileResult Save(const std::filesystem::path& path) const;

  private:
    std::string text_;
    glm::vec2 screen_;
    int64_t lastFrame_ = -1;
};

}  // namespace rt

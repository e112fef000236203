#pragma once
// Plays an input log back into a World's input, frame by frame.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/input/input_log.hpp"

namespace rt {

class InputReplayer {
  public:
    // Nothing (with the problems listed) for a missing, unreadable or damaged log.
    static std::optional<InputReplayer> Load(const std::filesystem::path& file,
                                             std::vector<InputLogProblem>& problems,
                                             const InputLogLimits& limits = {});
    static std::optional<InputReplayer> FromText(std::string_view text, const std::string& fileName,
                                                 std::vector<InputLogProblem>& problems,
                                                 const InputLogLimits& limits = {});

    const InputLogHeader& header() const { return log_.header; }
    // Hands `input` what was recorded for `frame` (an empty frame when nothing
    // was) and the screen size in force then. Call with increasing frames;
    // going back starts the log over.
    void Feed(int64_t frame, Input& input);
    int64_t lastFrame() const { return log_.frames.empty() ? -1 : log_.frames.back().frame; }
    bool finished(int64_t frame) const { return frame > lastFrame(); }

    static constexpr uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;

  private:
    explicit InputReplayer(InputLog log) : log_(std::move(log)), screen_(log_.header.screenSize) {}
    InputLog log_;
    size_t next_ = 0;
    int64_t lastFed_ = -1;
    glm::vec2 screen_;
};

}  // namespace rt

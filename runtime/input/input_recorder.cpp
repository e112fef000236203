/*
 * Builds the log as text in memory, starting with the header line and adding one line per recorded
 * frame, until Save writes it out.
 */
#include "runtime/input/input_recorder.hpp"

namespace rt {

InputRecorder::InputRecorder(const InputLogHeader& header) : screen_(header.screenSize) {
    text_ = FormatInputLogHeader(header);
    text_ += '\n';
}

bool InputRecorder::Record(int64_t frame, const FrameInput& input, glm::vec2 screenSize) {
    if (frame <= lastFrame_) return false;
    // Advanced even for a frame that writes nothing, so the same number cannot be recorded later.
    lastFrame_ = frame;
    const bool resized = screenSize != screen_;
    if (input.touches.empty() && input.keysDown.empty() && !resized) return true;
    InputLogFrame line;
    line.frame = frame;
    line.input = input;
    if (resized) line.screenSize = screenSize;
    text_ += FormatInputLogFrame(line);
    text_ += '\n';
    screen_ = screenSize;
    return true;
}

FileResult InputRecorder::Save(const std::filesystem::path& path) const {
    return ReplaceFileAtomically(path, text_);
}

}  // namespace rt

/*
 * Loads a parsed log and feeds it to an Input by moving a cursor forward through the recorded
 * frames. Load checks the file and passes its text to FromText, so both share one parser. Feed
 * keeps the cursor and the current screen size between calls.
 */
#include "runtime/input/input_replayer.hpp"

#include <system_error>

#include "runtime/platform/atomic_file.hpp"

namespace rt {

std::optional<InputReplayer> InputReplayer::FromText(std::string_view text, const std::string& fileName,
                                                     std::vector<InputLogProblem>& problems,
                                                     const InputLogLimits& limits) {
    InputLog log;
    if (!ParseInputLog(text, fileName, log, problems, limits)) return std::nullopt;
    return InputReplayer(std::move(log));
}

std::optional<InputReplayer> InputReplayer::Load(const std::filesystem::path& file,
                                                 std::vector<InputLogProblem>& problems,
                                                 const InputLogLimits& limits) {
    const std::string name = file.string();
    std::error_code ec;
    const uintmax_t bytes = std::filesystem::file_size(file, ec);
    // If the size cannot be read, the check is skipped and the read below reports the failure.
    if (!ec && bytes > kMaxFileBytes) {
        problems.push_back({name, 0, "", "larger than " + std::to_string(kMaxFileBytes) + " bytes"});
        return std::nullopt;
    }
    ReadResult read = ReadWholeFile(file);
    if (!read.ok()) {
        problems.push_back({name, 0, "", read.status == ReadStatus::Missing ? "no such file" : read.error});
        return std::nullopt;
    }
    return FromText(read.text, name, problems, limits);
}

void InputReplayer::Feed(int64_t frame, Input& input) {
    // Rewinding also restores the header's screen size, because later resizes must not apply to
    // earlier frames.
    if (frame < lastFed_) {
        next_ = 0;
        screen_ = log_.header.screenSize;
    }
    lastFed_ = frame;
    // Frames the caller skipped still change the screen size.
    while (next_ < log_.frames.size() && log_.frames[next_].frame < frame) {
        if (log_.frames[next_].screenSize) screen_ = *log_.frames[next_].screenSize;
        ++next_;
    }
    if (next_ < log_.frames.size() && log_.frames[next_].frame == frame) {
        // The entry is used up here, so feeding the same frame again gives empty input.
        const InputLogFrame& f = log_.frames[next_++];
        if (f.screenSize) screen_ = *f.screenSize;
        input.SetFrame(f.input);
    } else {
        // An empty frame is still set, so earlier touches and keys do not linger and the serial
        // advances.
        input.SetFrame(FrameInput{});
    }
    input.SetScreenSize(screen_);
}

}  // namespace rt

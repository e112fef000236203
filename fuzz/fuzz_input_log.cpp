// Input log reader: any bytes, no crash, and a log it accepts replays.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/input/input_replayer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::vector<rt::InputLogProblem> problems;
    auto replay = rt::InputReplayer::FromText(std::string_view(reinterpret_cast<const char*>(bytes), size),
                                              "fuzz.log", problems);
    if (!replay) {
        if (problems.empty()) __builtin_trap();
        return 0;
    }
    rt::Input input;
    for (int64_t frame = 0; frame <= replay->lastFrame() && frame < 10000; ++frame)
        replay->Feed(frame, input);
    return 0;
}

#pragma once
// The input log: JSON lines. The first line is a header,
//   {"hexmarchInputLog":1,"screen":[1080,1920],"seed":42}
// then one line per frame that had input, frames increasing:
//   {"frame":12,"touches":[{"id":0,"phase":"began","x":540,"y":300}],"keys":["Space"]}
// "touches" and "keys" may be left out when empty; "screen":[w,h] on a frame
// line records a resize. Blank lines are allowed. Touch motion since the
// previous frame is not written: a reader works it out from the positions.
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/input/input.hpp"

namespace rt {

struct InputLogHeader {
    glm::vec2 screenSize{1080.0f, 1920.0f};
    uint64_t seed = 0;
};

struct InputLogFrame {
    int64_t frame = 0;
    FrameInput input;
    std::optional<glm::vec2> screenSize;
};

struct InputLog {
    InputLogHeader header;
    std::vector<InputLogFrame> frames;
};

// A damaged line: the file, the line (from 1), the field and what is wrong.
struct InputLogProblem {
    std::string file;
    int line = 0;
    std::string field;
    std::string message;
    std::string Text() const;  // "file:12: field 'touches[0].x': expected a number"
};

// Limits that keep a damaged or hostile file from costing much.
struct InputLogLimits {
    size_t maxLineBytes = 64 * 1024;
    int maxDepth = 4;  // a frame line nests object > array > object
    size_t maxTouchesPerFrame = 16;
    size_t maxKeysPerFrame = 32;
    size_t maxProblems = 20;  // reading goes on to list more than one, up to this many
};

inline constexpr int kInputLogVersion = 1;

std::string FormatInputLogHeader(const InputLogHeader& header);
std::string FormatInputLogFrame(const InputLogFrame& frame);

// Reads a whole log; false with problems listed when any line is wrong (a
// replay of part of a log would not be the recorded run).
bool ParseInputLog(std::string_view text, const std::string& fileName, InputLog& out,
                   std::vector<InputLogProblem>& problems, const InputLogLimits& limits = {});

}  // namespace rt

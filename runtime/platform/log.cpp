#include "runtime/platform/log.hpp"

#include <cstdio>

namespace rt {

void Log::Write(LogLevel level, std::string_view text) {
    // A long run keeps its latest lines only: the oldest half goes at the cap.
    if (lines_.size() >= kMaxKeptLines) lines_.erase(lines_.begin(), lines_.begin() + kMaxKeptLines / 2);
    lines_.push_back(LogLine{level, std::string(text)});
    if (echo_) {
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (sink_) {
        const LogLine line = lines_.back();  // a copy: the sink may log, and grow lines_
        sink_(line);
    }
}

size_t Log::CountContaining(std::string_view fragment) const {
    size_t count = 0;
    for (const LogLine& line : lines_) {
        if (line.text.find(fragment) != std::string::npos) ++count;
    }
    return count;
}

size_t Log::CountContaining(LogLevel level, std::string_view fragment) const {
    size_t count = 0;
    for (const LogLine& line : lines_) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) ++count;
    }
    return count;
}

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
    }
    return "unknown";
}

}  // namespace rt

#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class LogLevel { Info, Warning };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

// The game's log: information and warning lines. Every line is kept (tests
// read them back); optionally echoed to stderr and passed to one extra sink.
class Log {
  public:
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Write(LogLevel level, std::string_view text);

    // The latest lines (at most kMaxKeptLines), oldest first.
    const std::vector<LogLine>& Lines() const { return lines_; }
    static constexpr size_t kMaxKeptLines = 20000;
    void ClearLines() { lines_.clear(); }

    // Echo each line to stderr as "[info] text" / "[warning] text". Off by default.
    void SetEcho(bool echo) { echo_ = echo; }
    bool Echo() const { return echo_; }

    // One extra observer of every line (an empty function removes it).
    void SetSink(std::function<void(const LogLine&)> sink) { sink_ = std::move(sink); }

    // Number of kept lines whose text contains `fragment`.
    size_t CountContaining(std::string_view fragment) const;
    size_t CountContaining(LogLevel level, std::string_view fragment) const;

  private:
    std::vector<LogLine> lines_;
    std::function<void(const LogLine&)> sink_;
    bool echo_ = false;
};

const char* LogLevelName(LogLevel level);

}  // namespace rt

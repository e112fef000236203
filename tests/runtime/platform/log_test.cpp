/*
 * Checks that a log keeps its lines in order with their levels, hands each one to the sink and
 * writes to stderr only while echo is on.
 */
#include "runtime/platform/log.hpp"

#include <gtest/gtest.h>

#include "tests/support/skip_on_web.hpp"

namespace rt {
namespace {

TEST(Log, KeepsEveryLineWithItsLevel) {
    Log log;
    log.Info("started");
    log.Warning("disk full");
    log.Info("disk checked");
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[1].level, LogLevel::Warning);
    EXPECT_EQ(log.Lines()[1].text, "disk full");
    EXPECT_EQ(log.CountContaining("disk"), 2u);
    EXPECT_EQ(log.CountContaining(LogLevel::Warning, "disk"), 1u);
    log.ClearLines();
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Log, SinkSeesEveryLineEvenWhenItLogsItself) {
    Log log;
    std::vector<std::string> seen;
    log.SetSink([&](const LogLine& line) {
        // Recording comes before the nested call, so "from sink" lands right after "first". The
        // text check keeps the sink from calling itself without end.
        seen.push_back(line.text);
        if (line.text == "first") log.Info("from sink");  // grows the kept lines during the call
    });
    log.Info("first");
    log.Warning("second");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "from sink", "second"}));
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST(Log, EchoesToStderrOnlyWhenAsked) {
    HEXMARCH_SKIP_ON_WEB("stderr cannot be redirected to a file under node");
    Log log;
    testing::internal::CaptureStderr();
    log.Info("quiet");
    // "quiet" is missing from the expected output: echo starts off, and switching it on does not
    // print earlier lines.
    log.SetEcho(true);
    log.Info("hello");
    log.Warning("careful");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[info] hello\n[warning] careful\n");
}

}  // namespace
}  // namespace rt

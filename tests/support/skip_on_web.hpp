#pragma once
// Tests tied to the operating system (child processes, signals, mounts, file
// size limits, real threads) have nothing to run on the web build, where the
// program runs under node without them. They are skipped there, by name and
// with the reason, so the report shows what did not run.
//
//   TEST(Storage, AFullDiskFails...) {
//       HEXMARCH_SKIP_ON_WEB("no mounts or file size limits under node");
//       ...
#include <gtest/gtest.h>

#if defined(__EMSCRIPTEN__)
#define HEXMARCH_ON_WEB 1
#define HEXMARCH_SKIP_ON_WEB(reason) GTEST_SKIP() << "skipped on the web build: " << (reason)
#else
#define HEXMARCH_ON_WEB 0
#define HEXMARCH_SKIP_ON_WEB(reason) static_cast<void>(0)
#endif

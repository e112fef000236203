#pragma once
// The headless front end: a virtual clock at a fixed frame rate, no window.
#include <cstdint>
#include <filesystem>
#include <string>

struct HeadlessOptions {
    std::filesystem::path contentRoot;
    std::filesystem::path dataFolder;  // empty: the platform default
    int64_t frames = -1;               // -1: until the game quits
    int levels = -1;                   // quit once this many level attempts have ended at their menu
    uint64_t seed = 1;
    std::string reportFile;
    bool reportSounds = false;  // add a line to the report for every sound started
    bool reportMemory = false;  // add the process's resident memory to each level's report line
    std::string recordFile;     // write the run's input here
    std::string replayFile;     // feed the input from this log (and take its seed)
    std::string autoplay;       // "", "careful", "careless" or "idle": the built-in player plays
    std::string openingScene = "Opening";
    bool echoLog = true;
    bool printLevels = true;  // one readable line per level attempt on standard output
};

inline constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;

// Runs the game; returns the process exit status.
int RunHeadless(const HeadlessOptions& options);

#pragma once
// Plays balance attempts, each in a child process (a copy of this one) with
// a fresh data folder whose progress file starts at the attempt's level,
// several at once.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/balance/balance_attempt.hpp"

struct AttemptRunnerSetup {
    std::filesystem::path contentRoot;
    int jobs = 1;
};

// Fills in each attempt's "level-ended" line or its error; `done` hears the
// count of finished attempts. False (and `error`) when nothing could be played.
bool PlayAttempts(const AttemptRunnerSetup& setup, std::vector<BalanceAttempt>& attempts,
                  const std::function<void(int)>& done, std::string& error);

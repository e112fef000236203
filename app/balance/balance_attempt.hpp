#pragma once
// One attempt of the balance run: a level played from its start by one
// built-in player with one seed, and its "level-ended" report line.
#include <cstdint>
#include <string>

#include "runtime/schema/json.hpp"

struct BalanceAttempt {
    int level = 0;
    std::string player;
    uint64_t seed = 0;
    rt::Json ended;     // the "level-ended" line; null when the attempt failed
    std::string error;  // why it failed
    bool ok() const { return ended.is_object(); }
};

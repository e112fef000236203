#pragma once
// Reading and writing the progress file. The reader never trusts the file:
// what is missing or unusable falls back, key by key, and every problem is
// reported so the caller can warn once and keep the damaged file aside.
#include <string>
#include <vector>

#include "game/flow/data.hpp"
#include "runtime/schema/json.hpp"

namespace data_file {

// Indented for the first write, compact for every later save.
std::string Serialize(const Data& data, bool indented);

struct ReadOutcome {
    Data data;
    std::vector<std::string> problems;  // each names the key and what was wrong
    bool damaged = false;               // something in the file could not be used
};

// `defaults` is the built-in asset: the tuning keys fall back to it, the
// progress (LevelData) to level 1, scene 1.
ReadOutcome Parse(const std::string& text, const Data& defaults);

// Problems with tuning data that would make the game index outside a list.
std::vector<std::string> CheckTuning(const Data& data);

// Level counter and scene index arithmetic that cannot overflow.
int SaturatingIncrement(int value);

}  // namespace data_file

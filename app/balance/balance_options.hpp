#pragma once
// What `hexmarch balance` plays and where it writes.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct BalanceOptions {
    std::string levels = "1-12";               // "1-12", "3", "1,4,7-9"
    int seeds = 20;                            // seeds 1 to N
    std::string players = "careful,careless";  // the built-in players
    int jobs = 0;                              // attempts at once; 0: one per core
    std::filesystem::path contentRoot;
    std::filesystem::path outDir;
    bool check = false;  // a careful win rate outside its level's band fails the run
};

// "1-12" or "1,4,7-9" as a sorted list without repeats; nothing when malformed or below 1.
std::optional<std::vector<int>> ParseLevelList(const std::string& text);
// "careful,careless": each a built-in player, no repeats; nothing otherwise.
std::optional<std::vector<std::string>> ParsePlayerList(const std::string& text);

#pragma once
// Follows each level attempt from its scene load to the menu button that
// ends it, and reports it: one readable line, and one "level-ended" report
// line with its figures.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/headless/report_writer.hpp"

namespace rt {
class World;
}
class BattlePlatform;

class LevelReport {
public:
    LevelReport(rt::World& world, ReportWriter& report, std::ostream* readable);
    ~LevelReport();
    LevelReport(const LevelReport&) = delete;
    LevelReport& operator=(const LevelReport&) = delete;

    // Attempts whose menu button has been pressed.
    int finishedAttempts() const { return finished_; }
    int won() const { return won_; }
    int lost() const { return lost_; }
    // Reports an attempt that ended without its button (the run stopped first).
    void Flush();

private:
    struct Attempt {
        bool active = false;
        std::string scene;
        int level = 0;
        int64_t startFrame = 0;
        int64_t arenaFrame = 0;  // the finish line crossed
        int64_t endFrame = 0;    // the battle (or the run) decided
        int startValue = -1;
        int value = -1;
        int finishValue = -1;
        int absorbed = 0;
        int obstacles = 0;
        int knockBacks = 0;
        bool reachedArena = false;
        bool ended = false;
        bool win = false;
        int kills = 0;
        int money = 0;
        int rankBefore = 0;
        std::vector<int> rivals;  // the levels drawn for the four computer-controlled platforms
    };

    void OnSceneLoaded(const std::string& scene);
    void OnPlayerValue(int value);
    void OnAbsorbed(int) { ++attempt_.absorbed; }
    void OnStartEnding();
    void OnGameEnded(bool win);
    void OnKill() { ++attempt_.kills; }
    void OnMoney(int amount, BattlePlatform*) { attempt_.money += amount; }
    void OnPlayersCount(int, int);
    void Close(bool buttonPressed);
    int PlayerRank();

    rt::World& world_;
    ReportWriter& report_;
    std::ostream* readable_;
    Attempt attempt_;
    int finished_ = 0;
    int won_ = 0;
    int lost_ = 0;
};

#pragma once
// Follows each level attempt from its scene load to the menu button that
// ends it, and reports it: one readable line, and one "level-ended" report
// line with its figures, written before the save and the scene load that the
// button causes.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/headless/report_writer.hpp"
#include "runtime/platform/haptics.hpp"

namespace rt {
class World;
}
class BattlePlatform;

class LevelReport {
  public:
    // Construct it before the opening scene loads: its handlers for the menu
    // buttons must run before the level manager's.
    LevelReport(rt::World& world, ReportWriter& report, std::ostream* readable, bool reportMemory = false);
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
    // What the helicopter's strike bullets of the scene have done so far.
    struct StrikeFigures {
        int shots = 0;
        int hits = 0;
    };
    struct Attempt {
        bool active = false;
        std::string scene;
        int level = 0;
        int64_t startFrame = 0;
        int64_t arenaFrame = 0;  // the finish line crossed
        int64_t endFrame = 0;    // the battle (or the run) decided
        int startValue = -1;
        int value = -1;  // the latest value announced
        int finalValue = -1;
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
        StrikeFigures strikeBefore;
    };

    void OnSceneLoaded(const std::string& scene);
    void OnPlayerValue(int value);
    void OnAbsorbed(int) { ++attempt_.absorbed; }
    void OnSpeed(float speed);
    void OnPulse(rt::HapticKind kind);
    void OnStartEnding();
    void OnGameEnded(bool win);
    void OnKill() { ++attempt_.kills; }
    void OnMoney(int amount, BattlePlatform*) { attempt_.money += amount; }
    void OnPlayersCount(int, int);
    void OnMenuButton();
    void ReadPlayerValue();
    void Close(bool buttonPressed);
    int PlayerRank();
    StrikeFigures Strike();

    rt::World& world_;
    ReportWriter& report_;
    std::ostream* readable_;
    bool reportMemory_;
    Attempt attempt_;
    int finished_ = 0;
    int won_ = 0;
    int lost_ = 0;
};

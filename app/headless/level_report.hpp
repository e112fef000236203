#pragma once
// Reports each level's end with its figures: won or lost, level counter,
// scene, kills and money, and the frame.
#include "app/headless/report_writer.hpp"

namespace rt {
class World;
}

class LevelReport {
public:
    LevelReport(rt::World& world, ReportWriter& report);
    ~LevelReport();
    LevelReport(const LevelReport&) = delete;
    LevelReport& operator=(const LevelReport&) = delete;

    int won() const { return won_; }
    int lost() const { return lost_; }

private:
    void OnGameEnded(bool win);
    void OnSceneLoaded();
    void OnKill() { ++kills_; }
    void OnMoney(int amount, class BattlePlatform*) { money_ += amount; }

    rt::World& world_;
    ReportWriter& report_;
    bool ended_ = false;
    int kills_ = 0;
    int money_ = 0;
    int won_ = 0;
    int lost_ = 0;
};

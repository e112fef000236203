#include "app/headless/level_report.hpp"

#include <fstream>
#include <unistd.h>

#include "game/battle/battle_platform.hpp"
#include "game/flow/database.hpp"
#include "game/flow/event_manager.hpp"
#include "game/runner/platform.hpp"
#include "game/screens/leaderboard_data.hpp"
#include "runtime/core/world.hpp"

LevelReport::LevelReport(rt::World& world, ReportWriter& report, std::ostream* readable)
    : world_(world), report_(report), readable_(readable) {
    EventManager::playerCollect.Register<&LevelReport::OnPlayerValue>(this);
    EventManager::playerCollectedLevel.Register<&LevelReport::OnAbsorbed>(this);
    EventManager::startEnding.Register<&LevelReport::OnStartEnding>(this);
    EventManager::GameEnded.Register<&LevelReport::OnGameEnded>(this);
    EventManager::PlayerKill.Register<&LevelReport::OnKill>(this);
    EventManager::GetMoney.Register<&LevelReport::OnMoney>(this);
    EventManager::SetPlayersCount.Register<&LevelReport::OnPlayersCount>(this);
    world_.OnSceneLoaded([this](const std::string& scene) { OnSceneLoaded(scene); });
}

LevelReport::~LevelReport() {
    EventManager::playerCollect.Unregister<&LevelReport::OnPlayerValue>(this);
    EventManager::playerCollectedLevel.Unregister<&LevelReport::OnAbsorbed>(this);
    EventManager::startEnding.Unregister<&LevelReport::OnStartEnding>(this);
    EventManager::GameEnded.Unregister<&LevelReport::OnGameEnded>(this);
    EventManager::PlayerKill.Unregister<&LevelReport::OnKill>(this);
    EventManager::GetMoney.Unregister<&LevelReport::OnMoney>(this);
    EventManager::SetPlayersCount.Unregister<&LevelReport::OnPlayersCount>(this);
}

namespace {

// Resident memory of this process in KiB, for the soak run; 0 where unknown.
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int LevelReport::PlayerRank() { return LeaderboardData::Shared(world_)->Player.Orderstr; }

void LevelReport::OnSceneLoaded(const std::string& scene) {
    // A level scene after a level means its menu button was pressed.
    if (attempt_.active) Close(true);
    if (scene.rfind("Level ", 0) != 0) return;
    attempt_ = Attempt{};
    attempt_.active = true;
    attempt_.scene = scene;
    attempt_.level = Database::Instance(world_).GetLevelData().Level;
    attempt_.startFrame = world_.time().frameCount;
    attempt_.rankBefore = PlayerRank();
}

void LevelReport::OnPlayerValue(int value) {
    if (!attempt_.active || value == Platform::kInvincibleAnnouncement) return;
    if (attempt_.startValue < 0) {
        attempt_.startValue = attempt_.value = value;
        return;
    }
    const int drop = attempt_.value - value;
    // A knock-back costs 5 (or ends the run); an obstacle costs 10, down to 1.
    if (drop > 0 && !attempt_.reachedArena) {
        if (drop == Platform::kDefeatCost && value != 1) {
            ++attempt_.knockBacks;
        } else {
            ++attempt_.obstacles;
        }
    }
    attempt_.value = value;
}

void LevelReport::OnStartEnding() {
    if (!attempt_.active) return;
    attempt_.reachedArena = true;
    attempt_.finishValue = attempt_.value;
    attempt_.arenaFrame = world_.time().frameCount;
}

// The arena announces its first count once it has placed its rivals and drawn
// their levels; later counts come after removals.
void LevelReport::OnPlayersCount(int, int) {
    if (!attempt_.active || !attempt_.reachedArena || !attempt_.rivals.empty()) return;
    const std::vector<rt::Ref<BattlePlatform>>* rivals = EventManager::GetEnemyBattlePlatforms.Ask();
    if (rivals == nullptr) return;
    for (const rt::Ref<BattlePlatform>& rival : *rivals)
        if (rival) attempt_.rivals.push_back(rival->levelValue);
}

void LevelReport::OnGameEnded(bool win) {
    if (!attempt_.active || attempt_.ended) return;  // an attempt ends once
    attempt_.ended = true;
    attempt_.win = win;
    attempt_.endFrame = world_.time().frameCount;
}

void LevelReport::Flush() {
    if (attempt_.active) Close(false);
}

void LevelReport::Close(bool buttonPressed) {
    Attempt a = attempt_;
    attempt_.active = false;
    if (!a.ended) return;  // left before its end: nothing to report
    if (buttonPressed) ++finished_;
    (a.win ? won_ : lost_)++;
    const int rankAfter = PlayerRank();
    const std::string stage = a.reachedArena ? "battle" : "runner";
    report_.Write({{"event", "level-ended"},
                   {"level", a.level},
                   {"scene", a.scene},
                   {"win", a.win},
                   {"result", a.win ? "won" : "lost"},
                   {"stage", stage},
                   {"battleFrames", a.reachedArena ? a.endFrame - a.arenaFrame : 0},
                   {"rivals", a.rivals},
                   {"playerValue", a.reachedArena ? a.finishValue : a.value},
                   {"absorbed", a.absorbed},
                   {"obstacles", a.obstacles},
                   {"knockBacks", a.knockBacks},
                   {"kills", a.kills},
                   {"money", a.money},
                   {"frames", world_.time().frameCount - a.startFrame},
                   {"rank", rankAfter},
                   {"residentKiB", ResidentKiB()},
                   {"frame", world_.time().frameCount}});
    if (readable_ == nullptr) return;
    std::ostream& out = *readable_;
    out << "Level " << a.level << " (\"" << a.scene << "\"): runner " << a.startValue << " \u2192 "
        << (a.reachedArena ? a.finishValue : a.value) << " (" << a.absorbed << " absorbed, " << a.obstacles
        << (a.obstacles == 1 ? " obstacle" : " obstacles");
    if (a.knockBacks > 0) out << ", " << a.knockBacks << (a.knockBacks == 1 ? " knock-back" : " knock-backs");
    out << "), ";
    if (a.reachedArena) {
        out << "battle " << (a.win ? "won" : "lost");
    } else {
        out << "lost on the track";
    }
    out << ", " << a.kills << (a.kills == 1 ? " kill, " : " kills, ") << a.money << " coins, rank #" << a.rankBefore
        << " \u2192 #" << rankAfter << '\n';
    out.flush();
}

#include "app/headless/level_report.hpp"

#include <unistd.h>

#include <fstream>

#include "game/battle/battle_platform.hpp"
#include "game/flow/database.hpp"
#include "game/flow/event_manager.hpp"
#include "game/runner/platform.hpp"
#include "game/screens/leaderboard_data.hpp"
#include "game/services/pooler.hpp"
#include "game/soldiers/bullet.hpp"
#include "runtime/core/world.hpp"
#include "runtime/platform/platform_services.hpp"

LevelReport::LevelReport(rt::World& world, ReportWriter& report, std::ostream* readable, bool reportMemory)
    : world_(world), report_(report), readable_(readable), reportMemory_(reportMemory) {
    EventManager::playerCollect.Register<&LevelReport::OnPlayerValue>(this);
    EventManager::playerCollectedLevel.Register<&LevelReport::OnAbsorbed>(this);
    EventManager::SetMovementSpeed.Register<&LevelReport::OnSpeed>(this);
    EventManager::startEnding.Register<&LevelReport::OnStartEnding>(this);
    EventManager::GameEnded.Register<&LevelReport::OnGameEnded>(this);
    EventManager::PlayerKill.Register<&LevelReport::OnKill>(this);
    EventManager::GetMoney.Register<&LevelReport::OnMoney>(this);
    EventManager::SetPlayersCount.Register<&LevelReport::OnPlayersCount>(this);
    EventManager::loadNextScene.Register<&LevelReport::OnMenuButton>(this);
    EventManager::loadSameScene.Register<&LevelReport::OnMenuButton>(this);
    // Heard beside whatever the front end does with a pulse, and whatever the vibration setting.
    world_.platform().haptics().pulsed.Register<&LevelReport::OnPulse>(this);
    world_.OnSceneLoaded([this](const std::string& scene) { OnSceneLoaded(scene); });
}

LevelReport::~LevelReport() {
    EventManager::playerCollect.Unregister<&LevelReport::OnPlayerValue>(this);
    EventManager::playerCollectedLevel.Unregister<&LevelReport::OnAbsorbed>(this);
    EventManager::SetMovementSpeed.Unregister<&LevelReport::OnSpeed>(this);
    EventManager::startEnding.Unregister<&LevelReport::OnStartEnding>(this);
    EventManager::GameEnded.Unregister<&LevelReport::OnGameEnded>(this);
    EventManager::PlayerKill.Unregister<&LevelReport::OnKill>(this);
    EventManager::GetMoney.Unregister<&LevelReport::OnMoney>(this);
    EventManager::SetPlayersCount.Unregister<&LevelReport::OnPlayersCount>(this);
    EventManager::loadNextScene.Unregister<&LevelReport::OnMenuButton>(this);
    EventManager::loadSameScene.Unregister<&LevelReport::OnMenuButton>(this);
    world_.platform().haptics().pulsed.Unregister<&LevelReport::OnPulse>(this);
}

namespace {

// Resident memory of this process in KiB, for the soak run; 0 where unknown.
long ResidentKiB() {
#ifdef __EMSCRIPTEN__
    // What the host reports is its own process (the JavaScript engine
    // around the game, in host pages); the game's share is the wasm memory it
    // has grown to, in pages of 64 KiB.
    return static_cast<long>(__builtin_wasm_memory_size(0)) * 64;
#else
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
#endif
}

}  // namespace

int LevelReport::PlayerRank() { return LeaderboardData::Shared(world_)->Player.Orderstr; }

LevelReport::StrikeFigures LevelReport::Strike() {
    StrikeFigures f;
    Pooler* pooler = Pooler::Instance();
    if (pooler == nullptr) return f;
    auto pool = pooler->m_poolDictionary.find("SpecialAttackBullets");
    if (pool == pooler->m_poolDictionary.end()) return f;
    for (const rt::Ref<rt::GameObject>& object : pool->second->m_Pool) {
        const Bullet* bullet = object ? object->GetComponent<Bullet>() : nullptr;
        if (bullet == nullptr) continue;
        f.shots += bullet->timesFired;
        f.hits += bullet->soldierHits;
    }
    return f;
}

void LevelReport::OnSceneLoaded(const std::string& scene) {
    // A level scene loaded while an ended attempt is open: it was left some
    // other way than by its menu buttons.
    if (attempt_.active) Close(true);
    if (scene.rfind("Level ", 0) != 0) return;
    attempt_ = Attempt{};
    attempt_.active = true;
    attempt_.scene = scene;
    attempt_.level = Database::Instance(world_).GetLevelData().Level;
    attempt_.startFrame = world_.time().frameCount;
    attempt_.rankBefore = PlayerRank();
    attempt_.strikeBefore = Strike();
}

void LevelReport::OnPlayerValue(int value) {
    if (!attempt_.active || value == Platform::kInvincibleAnnouncement) return;
    if (attempt_.startValue < 0) attempt_.startValue = value;
    attempt_.value = value;
}

void LevelReport::OnSpeed(float speed) {
    // Only an obstacle hit slows the squad below its starting speed.
    if (attempt_.active && speed < EventManager::GetMovementSpeed.Ask()) ++attempt_.obstacles;
}

void LevelReport::OnPulse(rt::HapticKind kind) {
    // The failure pulse is the encounter the player's platform loses.
    if (attempt_.active && kind == rt::HapticKind::Failure) ++attempt_.knockBacks;
}

void LevelReport::ReadPlayerValue() {
    // The platform's own value: the announced one stands still during fever,
    // and a defeat that ends the run announces none.
    if (rt::Ref<Platform> player = EventManager::GetActivePlayerPlatform.Ask()) {
        attempt_.finalValue = player->levelValue;
    } else if (attempt_.finalValue < 0) {
        attempt_.finalValue = attempt_.value;
    }
}

void LevelReport::OnStartEnding() {
    if (!attempt_.active) return;
    attempt_.reachedArena = true;
    ReadPlayerValue();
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
    if (!attempt_.reachedArena) ReadPlayerValue();
}

void LevelReport::OnMenuButton() {
    if (attempt_.active) Close(true);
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
    const StrikeFigures strike = Strike();
    const std::string stage = a.reachedArena ? "battle" : "runner";
    rt::Json line = {{"event", "level-ended"},
                     {"level", a.level},
                     {"scene", a.scene},
                     {"win", a.win},
                     {"result", a.win ? "won" : "lost"},
                     {"stage", stage},
                     {"battleFrames", a.reachedArena ? a.endFrame - a.arenaFrame : 0},
                     {"rivals", a.rivals},
                     {"playerValue", a.finalValue},
                     {"absorbed", a.absorbed},
                     {"obstacles", a.obstacles},
                     {"knockBacks", a.knockBacks},
                     {"kills", a.kills},
                     {"money", a.money},
                     {"strikeShots", strike.shots - a.strikeBefore.shots},
                     {"strikeHits", strike.hits - a.strikeBefore.hits},
                     {"frames", world_.time().frameCount - a.startFrame},
                     {"rank", rankAfter}};
    // A machine figure: the same seed and content must give the same report without it.
    if (reportMemory_) line["residentKiB"] = ResidentKiB();
    line["frame"] = world_.time().frameCount;
    report_.Write(line);
    if (readable_ == nullptr) return;
    std::ostream& out = *readable_;
    out << "Level " << a.level << " (\"" << a.scene << "\"): runner " << a.startValue << " \u2192 "
        << a.finalValue << " (" << a.absorbed << " absorbed, " << a.obstacles
        << (a.obstacles == 1 ? " obstacle" : " obstacles");
    if (a.knockBacks > 0) out << ", " << a.knockBacks << (a.knockBacks == 1 ? " knock-back" : " knock-backs");
    out << "), ";
    if (a.reachedArena) {
        out << "battle " << (a.win ? "won" : "lost");
    } else {
        out << "lost on the track";
    }
    out << ", " << a.kills << (a.kills == 1 ? " kill, " : " kills, ") << a.money << " coins, rank #"
        << a.rankBefore << " \u2192 #" << rankAfter << '\n';
    out.flush();
}

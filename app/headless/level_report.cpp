#include "app/headless/level_report.hpp"

#include "game/flow/database.hpp"
#include "game/flow/event_manager.hpp"
#include "runtime/core/world.hpp"

LevelReport::LevelReport(rt::World& world, ReportWriter& report) : world_(world), report_(report) {
    EventManager::GameEnded.Register<&LevelReport::OnGameEnded>(this);
    EventManager::PlayerKill.Register<&LevelReport::OnKill>(this);
    EventManager::GetMoney.Register<&LevelReport::OnMoney>(this);
    world_.OnSceneLoaded([this](const std::string&) { OnSceneLoaded(); });
}

LevelReport::~LevelReport() {
    EventManager::GameEnded.Unregister<&LevelReport::OnGameEnded>(this);
    EventManager::PlayerKill.Unregister<&LevelReport::OnKill>(this);
    EventManager::GetMoney.Unregister<&LevelReport::OnMoney>(this);
}

void LevelReport::OnSceneLoaded() {
    ended_ = false;
    kills_ = 0;
    money_ = 0;
}

void LevelReport::OnGameEnded(bool win) {
    if (ended_) return;  // a level ends once, whatever raises it again
    ended_ = true;
    (win ? won_ : lost_)++;
    const LevelData& level = Database::Instance(world_).GetLevelData();
    report_.Write({{"event", "level-ended"},
                   {"result", win ? "won" : "lost"},
                   {"level", level.Level},
                   {"scene", world_.activeSceneName()},
                   {"kills", kills_},
                   {"money", money_},
                   {"frame", world_.time().frameCount}});
}

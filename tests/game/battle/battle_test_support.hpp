#pragma once
// Battle scenes for tests: the fixture level built from the shipped
// templates, and a recorder of what the battle raises on the bus.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/battle_platform.hpp"
#include "game/battle/ending_manager.hpp"
#include "game/flow/event_manager.hpp"
#include "game/runner/player_platforms_controller.hpp"
#include "game/services/pooler.hpp"
#include "game/soldiers/soldier.hpp"
#include "runtime/core/world.hpp"
#include "runtime/schema/content_library.hpp"
#include "runtime/schema/json.hpp"
#include "runtime/schema/scene_builder.hpp"
#include "tests/game/support/game_world.hpp"

namespace battle_test {

// Whole frames at 60 per second covering `s` seconds.
inline int Seconds(float s) { return static_cast<int>(s * 60.0f + 0.5f); }

inline std::filesystem::path Fixture(const std::string& name) {
    return hm_test::FixturesFolder() / "battle" / name;
}

// Everything the battle raises, in order of arrival.
struct BusRecorder {
    std::vector<std::pair<int32_t, int32_t>> counts;         // SetPlayersCount
    std::vector<bool> ended;                                 // GameEnded
    std::vector<std::pair<int32_t, BattlePlatform*>> money;  // GetMoney
    std::vector<BattlePlatform*> removed;                    // RemovePlatform
    std::vector<bool> removedByPlayer;                       // whether the player hit it last
    std::vector<bool> navMesh;                               // UpdateNavMesh
    int kills = 0;                                           // PlayerKill

    void OnCount(int32_t count, int32_t full) { counts.emplace_back(count, full); }
    void OnEnded(bool win) { ended.push_back(win); }
    void OnMoney(int32_t amount, BattlePlatform* from) { money.emplace_back(amount, from); }
    void OnRemoved(BattlePlatform* p) {
        removed.push_back(p);
        removedByPlayer.push_back(p->lastAttacker && p->lastAttacker->isPlayer);
    }
    void OnNavMesh(bool on) { navMesh.push_back(on); }
    void OnKill() { ++kills; }

    BusRecorder() {
        EventManager::SetPlayersCount.Register<&BusRecorder::OnCount>(this);
        EventManager::GameEnded.Register<&BusRecorder::OnEnded>(this);
        EventManager::GetMoney.Register<&BusRecorder::OnMoney>(this);
        EventManager::RemovePlatform.Register<&BusRecorder::OnRemoved>(this);
        EventManager::UpdateNavMesh.Register<&BusRecorder::OnNavMesh>(this);
        EventManager::PlayerKill.Register<&BusRecorder::OnKill>(this);
    }
    ~BusRecorder() {
        EventManager::SetPlayersCount.Unregister<&BusRecorder::OnCount>(this);
        EventManager::GameEnded.Unregister<&BusRecorder::OnEnded>(this);
        EventManager::GetMoney.Unregister<&BusRecorder::OnMoney>(this);
        EventManager::RemovePlatform.Unregister<&BusRecorder::OnRemoved>(this);
        EventManager::UpdateNavMesh.Unregister<&BusRecorder::OnNavMesh>(this);
        EventManager::PlayerKill.Unregister<&BusRecorder::OnKill>(this);
    }
    BusRecorder(const BusRecorder&) = delete;
    BusRecorder& operator=(const BusRecorder&) = delete;
};

// The fixture level, loaded into the world.
inline bool LoadBattleLevel(rt::World& world, std::vector<rt::Problem>* problems = nullptr) {
    const std::string text = hm_test::ReadText(Fixture("battle_level.json"));
    return rt::LoadSceneJson(world, "Battle Level", rt::Json::parse(text), problems);
}

struct Level {
    EndingManager* arena = nullptr;
    PlayerPlatformsController* controller = nullptr;
    BattlePlatform* player = nullptr;
};

inline Level Find(rt::World& world) {
    Level l;
    l.arena = world.FindObjectOfType<EndingManager>(true);
    l.controller = world.FindObjectOfType<PlayerPlatformsController>(true);
    if (l.controller != nullptr) l.player = l.controller->PlayerBattlePlatform.get();
    return l;
}

// Answers GetPlayerBattlePlatform (and, when given a list, GetEnemyBattlePlatforms)
// the way the player's controller and the arena do.
struct Answers {
    rt::Ref<BattlePlatform> player;
    std::vector<rt::Ref<BattlePlatform>>* enemies = nullptr;

    rt::Ref<BattlePlatform> Player() { return player; }
    std::vector<rt::Ref<BattlePlatform>>* Enemies() { return enemies; }

    explicit Answers(std::vector<rt::Ref<BattlePlatform>>* enemyList = nullptr) : enemies(enemyList) {
        EventManager::GetPlayerBattlePlatform.Register<&Answers::Player>(this);
        if (enemies != nullptr) EventManager::GetEnemyBattlePlatforms.Register<&Answers::Enemies>(this);
    }
    ~Answers() {
        EventManager::GetPlayerBattlePlatform.Unregister<&Answers::Player>(this);
        EventManager::GetEnemyBattlePlatforms.Unregister<&Answers::Enemies>(this);
    }
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;
};

// A copy of a shipped template, placed in the world.
inline rt::GameObject& Spawn(rt::World& world, const std::string& name, glm::vec3 position = {0, 0, 0},
                             rt::Transform* parent = nullptr) {
    std::vector<rt::Problem> problems;
    rt::GameObject* master = world.content().Template(name, problems);
    if (master == nullptr) throw std::runtime_error("template " + name + " did not load");
    return world.Instantiate(*master, position, glm::quat(1, 0, 0, 0), parent);
}

// A battle platform from a shipped template, set up at `level` as the arena
// and the hand-over do it (SetPlatform, then the soldier prepared again).
inline BattlePlatform& MakePlatform(rt::World& world, const std::string& templ, int32_t level,
                                    glm::vec3 position, bool isPlayer = false,
                                    rt::Transform* parent = nullptr) {
    rt::GameObject& object = Spawn(world, templ, position, parent);
    object.SetActive(true);
    auto* platform = object.GetComponent<BattlePlatform>();
    platform->isPlayer = isPlayer;
    platform->levelValue = level;
    platform->SetPlatform();
    platform->Soldiers.front()->PrepareForBattle(platform);
    return *platform;
}

// The bullet pools of a level.
inline Pooler& MakePools(rt::World& world) {
    rt::GameObject& object = world.CreateObject("Pools");
    object.SetActive(false);
    auto* pooler = object.AddComponent<Pooler>();
    for (const char* tag : {"Soldier Bullets", "SpecialAttackBullets"}) {
        ObjectPoolItem item;
        item.Tag = tag;
        std::vector<rt::Problem> problems;
        item.objectToPool = world.content().Template("bullet", problems)->ref();
        item.amountToPool = 40;
        item.Expandable = true;
        pooler->m_Pools.push_back(std::move(item));
    }
    object.SetActive(true);
    return *pooler;
}

// The player's squad as the arena expects it: the battle platform two levels
// below the holder the arena moves.
struct Squad {
    rt::GameObject* holder = nullptr;
    BattlePlatform* player = nullptr;
};

inline Squad MakeSquad(rt::World& world, int32_t level, glm::vec3 position) {
    Squad s;
    s.holder = &world.CreateObject("Squad");
    s.holder->transform().SetPosition(position);
    rt::GameObject& battle = world.CreateObject("Battle", &s.holder->transform());
    s.player = &MakePlatform(world, "player_battle_platform", level, position, true, &battle.transform());
    return s;
}

}  // namespace battle_test

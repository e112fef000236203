/*
 * Turns bus events into the stages of the final battle. LoadPlatforms moves the player in, fills
 * battlePlatforms with rivals and schedules their start; RemovePlatform then shrinks that list,
 * whose size decides the winner. The list is also handed out by pointer, so platforms choosing a
 * target and the helicopter strike see removals at their next query. The result goes out as
 * GameEnded and returns to CheckGameEnded, which sets gameEnded and so blocks further winner
 * checks. Delayed steps run as routines, which must allow for platforms that vanish while they
 * wait.
 */
#include "game/battle/ending_manager.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "game/battle/battle_platform.hpp"
#include "game/flow/database.hpp"
#include "game/flow/event_manager.hpp"
#include "game/soldiers/soldier.hpp"
#include "game/soldiers/soldier_ui.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/navigation/nav_mesh_agent.hpp"
#include "runtime/navigation/nav_mesh_surface.hpp"
#include "runtime/platform/haptics.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/platform/random.hpp"
#include "runtime/render/camera.hpp"
#include "runtime/render/camera_rig.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/tween/tween.hpp"
#include "runtime/ui/text.hpp"

namespace {

Soldier* FirstSoldier(const BattlePlatform& platform) {
    return platform.Soldiers.empty() ? nullptr : platform.Soldiers.front().get();
}

SoldierUI* LabelOf(const BattlePlatform& platform) {
    Soldier* soldier = FirstSoldier(platform);
    return soldier != nullptr ? soldier->soldierUI.get() : nullptr;
}

}  // namespace

// OnDisable undoes these one for one: a registration added here needs its partner there, or the
// bus would keep a disabled manager as a listener.
void EndingManager::OnEnable() {
    EventManager::startEnding.Register<&EndingManager::LoadPlatforms>(this);
    EventManager::GetEnemyBattlePlatforms.Register<&EndingManager::ReturnBattlePlatforms>(this);
    EventManager::RemovePlatform.Register<&EndingManager::RemovePlatform>(this);
    EventManager::GameEnded.Register<&EndingManager::CheckGameEnded>(this);
    EventManager::UpdateNavMesh.Register<&EndingManager::ChecknNavMesh>(this);
}

void EndingManager::OnDisable() {
    EventManager::startEnding.Unregister<&EndingManager::LoadPlatforms>(this);
    EventManager::GetEnemyBattlePlatforms.Unregister<&EndingManager::ReturnBattlePlatforms>(this);
    EventManager::RemovePlatform.Unregister<&EndingManager::RemovePlatform>(this);
    EventManager::GameEnded.Unregister<&EndingManager::CheckGameEnded>(this);
    EventManager::UpdateNavMesh.Unregister<&EndingManager::ChecknNavMesh>(this);
}

void EndingManager::Start() { playerPlatform = EventManager::GetPlayerBattlePlatform.Ask(); }

BattlePlatform* EndingManager::PlayerBattlePlatform() {
    // Asked again when the answerer was not there before the first frame.
    if (!playerPlatform) playerPlatform = EventManager::GetPlayerBattlePlatform.Ask();
    return playerPlatform.get();
}

// Gives out the live list, not a copy. RemovePlatform erases from it, so a caller should not keep
// iterators or element addresses across a removal.
std::vector<rt::Ref<BattlePlatform>>* EndingManager::ReturnBattlePlatforms() { return &battlePlatforms; }

// Start of the ending -----------------------------------------------------------

void EndingManager::LoadPlatforms() {
    if (anim) anim->SetTrigger("Activate");

    if (rt::Ref<BattlePlatform> player = EventManager::GetPlayerBattlePlatform.Ask()) {
        // The holder two levels up carries the squad and the player's controller.
        rt::Transform* parent = player->transform().parent();
        rt::Transform* holder = parent != nullptr ? parent->parent() : nullptr;
        if (holder != nullptr && playerPosition) {
            rt::Ref<rt::GameObject> groundLimit = GroundLimit;
            rt::tween::Move(*holder, playerPosition->position(), kArrivalSeconds).OnComplete([groundLimit] {
                if (groundLimit) groundLimit->SetActive(true);
            });
        }
    }

    endingData = Database::Instance(world()).GetEndingData();
    const int32_t entries = static_cast<int32_t>(endingData.EndingsList.size());
    const int32_t sceneIndex = Database::Instance(world()).GetLevelData().SceneIndex;
    // Scene indices become zero-based entries held in range: with three entries, index 1 gives 0,
    // index 3 gives 2 and index 9 also gives 2. An empty list is handled apart because clamp needs
    // an upper bound no lower than its lower one.
    BattleIndex = entries > 0 ? std::clamp(sceneIndex - 1, 0, entries - 1) : 0;

    platformsCount = kEnemyCount;
    for (int i = 0; i < platformsCount; ++i) {
        if (platformsPositions.empty() || !platformTemplate) {
            log().Warning("EndingManager: no spawn point left for enemy " + std::to_string(i + 1));
            break;
        }
        PlaceEnemy(i);
    }
    StartRoutine(BattleStart());
    EventManager::SetPlayersCount.Raise(platformsCount + 1, platformsCount);
}

// Index 0 is the strong rival, at or slightly above the player's level; the others are drawn from
// 1 upwards. The upper bound is exclusive: for player level 100 the first gets 100 to 104 and the
// rest 1 to 99.
int32_t EndingManager::DrawEnemyLevel(int index, int32_t playerLevel) {
    int32_t level;
    if (index == 0) {
        // [L, L + 5L/100): exactly L below 40. Wide arithmetic keeps huge levels from wrapping.
        const int64_t upper = static_cast<int64_t>(playerLevel) + static_cast<int64_t>(playerLevel) * 5 / 100;
        const auto top = static_cast<int32_t>(std::min<int64_t>(upper, std::numeric_limits<int32_t>::max()));
        level = random().Range(playerLevel, top);
    } else {
        level = random().Range(1, playerLevel);
    }
    return level <= 0 ? 1 : level;
}

// Needs a remaining spawn point and a set template; LoadPlatforms checks both before each call,
// since an empty list would make the index below invalid.
void EndingManager::PlaceEnemy(int index) {
    const int k = random().Range(0, static_cast<int>(platformsPositions.size()));
    // Copied out before the erase, which shifts the later elements; removing the entry keeps two
    // rivals from drawing the same one.
    rt::Ref<rt::Transform> point = platformsPositions[static_cast<size_t>(k)];
    platformsPositions.erase(platformsPositions.begin() + k);
    const glm::vec3 position = point ? point->position() : glm::vec3(0.0f);
    const glm::quat rotation = point ? point->rotation() : glm::quat(1, 0, 0, 0);

    rt::GameObject& copy = world().Instantiate(platformTemplate->gameObject(), position, rotation);
    BattlePlatform* platform = copy.GetComponent<BattlePlatform>();
    if (platform == nullptr) return;
    battlePlatforms.push_back(platform->RefAs<BattlePlatform>());

    const BattlePlatform* player = PlayerBattlePlatform();
    const int32_t playerLevel = player != nullptr ? player->levelValue : 1;
    platform->levelValue = DrawEnemyLevel(index, playerLevel);
    platform->SetPlatform();
    platform->escapePath = escapePath;
    // Keeps the rival still until BattleStart: LateUpdate also returns early on a disabled agent,
    // so it chooses no target before then.
    if (platform->agent) platform->agent->SetEnabled(false);
    // Prepared again now that the unlock has given the soldier its level.
    if (Soldier* soldier = FirstSoldier(*platform)) soldier->PrepareForBattle(platform);
}

rt::Routine EndingManager::BattleStart() {
    co_await rt::WaitRealtime{kBattleStartDelay};
    for (size_t i = 0; i < battlePlatforms.size(); ++i) {
        BattlePlatform* platform = battlePlatforms[i].get();
        if (platform == nullptr) continue;
        if (platform->agent) platform->agent->SetEnabled(true);
        platform->PickTarget();
    }
}

// Removals and the winner ----------------------------------------------------------

void EndingManager::RemovePlatform(BattlePlatform* platform) {
    if (platform == nullptr) return;
    // OnCollisionStay accepts only objects with the platform tag, so replacing it keeps the beaten
    // platform, still active during the delay, from being taken as an opponent again.
    platform->gameObject().SetTag("Untagged");
    auto it = std::find_if(battlePlatforms.begin(), battlePlatforms.end(),
                           [platform](const rt::Ref<BattlePlatform>& p) { return p.get() == platform; });
    // PlaceEnemy does not add the player's platform, so removing that one erases nothing. The
    // erase must precede CheckforWinner and AnnounceCount, which both read the list's size.
    if (it != battlePlatforms.end()) battlePlatforms.erase(it);
    StartRoutine(DeactivatePlatform(platform->RefAs<BattlePlatform>()));
    CheckforWinner();
    AnnounceCount();
}

// The added one stands for the player: when the first of four rivals falls, three remain and the
// event carries 4 and 4.
void EndingManager::AnnounceCount() {
    EventManager::SetPlayersCount.Raise(static_cast<int32_t>(battlePlatforms.size()) + 1, platformsCount);
}

rt::Routine EndingManager::DeactivatePlatform(rt::Ref<BattlePlatform> platform) {
    if (!platform) co_return;
    if (platform->deathMark) {
        rt::GameObject& mark = *platform->deathMark;
        mark.SetActive(true);
        mark.transform().SetParent(nullptr, true);
        if (rt::Camera* camera = rt::Camera::main(world()))
            mark.transform().LookAt(camera->transform().position());
    }
    const BattlePlatform* player = PlayerBattlePlatform();
    // Only a platform whose lastAttacker is the player drops its coin. It lands 1 to 2 units away
    // on both x and z, so from (4, 0, 7) somewhere between (5, 0, 8) and (6, 0, 9).
    if (platform->Coin && player != nullptr && platform->lastAttacker.get() == player) {
        rt::Transform& coin = *platform->Coin;
        coin.gameObject().SetActive(true);
        coin.SetParent(nullptr, true);
        const glm::vec3 p = platform->transform().position();
        const float a = random().Range(1.0f, 2.0f);
        const float b = random().Range(1.0f, 2.0f);
        rt::Ref<rt::Transform> coinRef = platform->Coin;
        rt::tween::Jump(coin, {p.x + a, p.y, p.z + b}, kCoinJumpPower, 1, kCoinJumpSeconds)
            .OnComplete([coinRef, platform] {
                if (coinRef) coinRef->gameObject().SetActive(false);
                // The money is raised when the jump completes, and the event needs a live platform
                // to point at, hence the test.
                if (platform) EventManager::GetMoney.Raise(kKillReward, platform.get());
            });
    }
    co_await rt::Wait{kDeactivateDelay};
    if (platform) platform->gameObject().SetActive(false);
    // The mark was detached above, so hiding the platform does not hide it; it needs its own
    // switch.
    if (platform && platform->deathMark) platform->deathMark->SetActive(false);
}

// No rivals left is a win; one left is a loss only if the player is dead or absent. With the
// player down and three rivals standing, nothing is decided until two more fall.
void EndingManager::CheckforWinner() {
    if (gameEnded) return;
    if (battlePlatforms.size() == 1) {
        const BattlePlatform* player = PlayerBattlePlatform();
        if (player != nullptr && player->isAlive) return;
        BattlePlatform* winner = battlePlatforms.front().get();
        if (winner == nullptr) return;
        const SoldierUI* label = LabelOf(*winner);
        const std::string name = label != nullptr && label->nameText ? label->nameText->text : std::string();
        log().Info(name + " Wins");
        winner->SetEnabled(false);
        EventManager::GameEnded.Raise(false);
    } else if (battlePlatforms.empty()) {
        log().Info("You Win");
        EventManager::GameEnded.Raise(true);
        if (BattlePlatform* player = PlayerBattlePlatform())
            player->transform().SetRotation(rt::QuatFromEuler({0.0f, 180.0f, 0.0f}));
    }
}

// The end -----------------------------------------------------------------------

void EndingManager::CheckGameEnded(bool win) {
    gameEnded = true;
    if (anim) anim->SetEnabled(false);
    // Clears the flag directly, so the rebuilding ends even if the stopped animator never reports
    // leaving its state.
    ChecknNavMesh(false);
    StartRoutine(EndAnimation(win));
}

rt::Routine EndingManager::EndAnimation(bool win) {
    co_await rt::WaitRealtime{kEndDelay};
    // After a win from CheckforWinner the list is empty, so this pass matters for a loss, where it
    // halts the surviving rival and hides its label.
    for (size_t i = 0; i < battlePlatforms.size(); ++i) {
        BattlePlatform* platform = battlePlatforms[i].get();
        if (platform == nullptr) continue;
        if (platform->agent) platform->agent->SetEnabled(false);
        platform->SetEnabled(false);
        if (SoldierUI* label = LabelOf(*platform)) label->gameObject().SetActive(false);
    }
    // A loss ends here; a win goes on to the trophy at once and the closing camera 0.2 seconds
    // later, 1.2 seconds of real time after the routine began.
    if (!win) co_return;
    if (trophy) trophy->SetActive(true);
    co_await rt::WaitRealtime{kClosingCameraDelay};
    world().platform().haptics().Pulse(rt::HapticKind::Success);
    if (EndingCamera) EndingCamera->priority = kClosingCameraPriority;
}

// Navigation mesh -----------------------------------------------------------------

void EndingManager::ChecknNavMesh(bool canUpdate) {
    // Apart from the log line this only sets the flag; Update does the building, so repeated calls
    // within a frame cost no extra rebuild.
    log().Info(std::string("Updating : ") + (canUpdate ? "True" : "False"));
    UpdateNavMesh = canUpdate;
}

void EndingManager::Update() {
    if (UpdateNavMesh && navigationSurface) navigationSurface->BuildNavMesh();
}

void EndingManager::Declare(rt::Declaration<EndingManager>& d) {
    d.Field("EndingCamera", &EndingManager::EndingCamera)
        .Field("anim", &EndingManager::anim)
        .Field("platformTemplate", &EndingManager::platformTemplate)
        .Field("platformsPositions", &EndingManager::platformsPositions)
        .Field("playerPosition", &EndingManager::playerPosition)
        .Field("battlePlatforms", &EndingManager::battlePlatforms)
        .Field("platformsCount", &EndingManager::platformsCount)
        .Field("GroundLimit", &EndingManager::GroundLimit)
        .Field("escapePath", &EndingManager::escapePath)
        .Field("navigationSurface", &EndingManager::navigationSurface)
        .Field("trophy", &EndingManager::trophy)
        .Field("playerPlatform", &EndingManager::playerPlatform)
        .Field("endingData", &EndingManager::endingData)
        .Field("BattleIndex", &EndingManager::BattleIndex)
        .Field("gameEnded", &EndingManager::gameEnded)
        .Field("UpdateNavMesh", &EndingManager::UpdateNavMesh);
    d.Operation("LoadPlatforms", &EndingManager::LoadPlatforms);
}

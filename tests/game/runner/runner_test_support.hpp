/*
 * Supplies the runner tests with scenes that need no scene file or template. MakeSquad builds the
 * player's platform through MakePlatform, which in turn adds a label through AddLabel, so all
 * platforms made here share one layout. Platforms, squads and obstacles are assembled while
 * inactive, so their components have their settings and references before they go live; the caller
 * then activates platforms and squads and runs frames, while an obstacle comes back active.
 * BusRecorder stands beside this and listens to the static events for as long as it exists.
 */
#pragma once
// Small runner scenes built in code, and a recorder of what the bus carries.
#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/event_manager.hpp"
#include "game/runner/obstacle.hpp"
#include "game/runner/platform.hpp"
#include "game/runner/platform_ui.hpp"
#include "game/runner/player_movement_controller.hpp"
#include "game/runner/player_platforms_controller.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/box_collider.hpp"
#include "runtime/render/mesh_renderer.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/text.hpp"
#include "tests/game/support/game_world.hpp"

namespace runner_test {

// Everything the runner raises, in order of arrival.
struct BusRecorder {
    // Each list keeps the order of its own event; the order between two different events is not
    // recorded.
    std::vector<int32_t> collect;         // playerCollect
    std::vector<int32_t> collectedLevel;  // playerCollectedLevel
    std::vector<int32_t> feverCollect;    // FeverCollect
    std::vector<int32_t> feverUsed;       // FeverUsed
    std::vector<float> speeds;            // SetMovementSpeed
    std::vector<float> bounds;            // SetBounds
    std::vector<bool> gameEnded;          // GameEnded
    // This event carries no value, so it is counted.
    int stopped = 0;                      // PlayerStoped

    void OnCollect(int32_t v) { collect.push_back(v); }
    void OnCollectedLevel(int32_t v) { collectedLevel.push_back(v); }
    void OnFeverCollect(int32_t v) { feverCollect.push_back(v); }
    void OnFeverUsed(int32_t v) { feverUsed.push_back(v); }
    void OnSpeed(float v) { speeds.push_back(v); }
    void OnBounds(float v) { bounds.push_back(v); }
    void OnGameEnded(bool v) { gameEnded.push_back(v); }
    void OnStopped() { ++stopped; }

    // Events raised before this point are missed, so create the recorder before the scene whose
    // first announcements matter. The recorder is itself a listener and counts in an event's
    // size().
    BusRecorder() {
        EventManager::playerCollect.Register<&BusRecorder::OnCollect>(this);
        EventManager::playerCollectedLevel.Register<&BusRecorder::OnCollectedLevel>(this);
        EventManager::FeverCollect.Register<&BusRecorder::OnFeverCollect>(this);
        EventManager::FeverUsed.Register<&BusRecorder::OnFeverUsed>(this);
        EventManager::SetMovementSpeed.Register<&BusRecorder::OnSpeed>(this);
        EventManager::SetBounds.Register<&BusRecorder::OnBounds>(this);
        EventManager::GameEnded.Register<&BusRecorder::OnGameEnded>(this);
        EventManager::PlayerStoped.Register<&BusRecorder::OnStopped>(this);
    }
    // Mirrors the constructor line by line. The events outlive the recorder, so a handler left
    // behind would be called on a destroyed object; a new event has to be added in both places.
    ~BusRecorder() {
        EventManager::playerCollect.Unregister<&BusRecorder::OnCollect>(this);
        EventManager::playerCollectedLevel.Unregister<&BusRecorder::OnCollectedLevel>(this);
        EventManager::FeverCollect.Unregister<&BusRecorder::OnFeverCollect>(this);
        EventManager::FeverUsed.Unregister<&BusRecorder::OnFeverUsed>(this);
        EventManager::SetMovementSpeed.Unregister<&BusRecorder::OnSpeed>(this);
        EventManager::SetBounds.Unregister<&BusRecorder::OnBounds>(this);
        EventManager::GameEnded.Unregister<&BusRecorder::OnGameEnded>(this);
        EventManager::PlayerStoped.Unregister<&BusRecorder::OnStopped>(this);
    }
    // The events hold this object's address, so a copy would be unregistered on destruction
    // without ever having been registered. Deleting the copy also rules out moving.
    BusRecorder(const BusRecorder&) = delete;
    BusRecorder& operator=(const BusRecorder&) = delete;
};

// A platform label: a text and a background image under the label object.
inline PlatformUI& AddLabel(rt::World& world, rt::GameObject& platform) {
    // The label is live at once if the platform is already active, as with the plain holders in
    // the label tests; under MakePlatform it waits for the platform.
    rt::GameObject& label = world.CreateObject("Label", &platform.transform());
    auto* ui = label.AddComponent<PlatformUI>();
    rt::GameObject& text = world.CreateObject("Level", &label.transform());
    ui->levelText = text.AddComponent<rt::Text>()->RefAs<rt::Text>();
    rt::GameObject& background = world.CreateObject("Background", &label.transform());
    ui->backgroundImage = background.AddComponent<rt::Image>()->RefAs<rt::Image>();
    // Despite their names these two hold sprite names, which end up in the background image; tests
    // compare against exactly these strings.
    ui->allyColor = "label_ally";
    ui->enemyColor = "label_enemy";
    return *ui;
}

// A runner platform with a hexagon renderer and a label, without soldiers;
// inactive until the caller has set it up.
inline Platform& MakePlatform(rt::World& world, const std::string& name, int32_t level, glm::vec3 position,
                              rt::Transform* parent = nullptr) {
    rt::GameObject& object = world.CreateObject(name, parent);
    // Has to come before the components are added, so that none of them starts with its fields
    // still empty.
    object.SetActive(false);
    object.SetTag("Platform");
    // Sets the world position, also when a parent is given.
    object.transform().SetPosition(position);
    auto* collider = object.AddComponent<rt::BoxCollider>();
    collider->SetIsTrigger(true);
    auto* platform = object.AddComponent<Platform>();
    platform->levelValue = level;
    auto* animator = object.AddComponent<rt::Animator>();
    // This controller supplies the "isEnemy" flag that the side tests read.
    animator->controller = "runner_platform";
    platform->platformAnimator = animator->RefAs<rt::Animator>();
    rt::GameObject& hex = world.CreateObject("Hex", &object.transform());
    // One hexagon is enough: HexColor reads the first entry of this list.
    platform->HexModels.push_back(hex.AddComponent<rt::MeshRenderer>()->RefAs<rt::Renderer>());
    platform->platformUI = AddLabel(world, object).RefAs<PlatformUI>();
    platform->normalHexMat = "HexNormal";
    platform->invincibleHexMat = "HexInvincible";
    platform->flashColor = rt::Color(1, 0, 0, 1);
    return *platform;
}

// The player's squad: the runner root with the movement and the controller,
// and the player's platform below it. Inactive until Activate().
struct Squad {
    // These pointers own nothing; the objects belong to the world and must not be used after it is
    // gone.
    rt::GameObject* root = nullptr;
    PlayerMovementController* movement = nullptr;
    PlayerPlatformsController* controller = nullptr;
    Platform* player = nullptr;

    // The last step of the setup. The platform below is already marked active and comes alive
    // together with the root.
    void Activate() { root->SetActive(true); }
};

inline Squad MakeSquad(rt::World& world, int32_t level, float speed = 10.0f) {
    Squad s;
    s.root = &world.CreateObject("Runner Root");
    s.root->SetActive(false);
    s.movement = s.root->AddComponent<PlayerMovementController>();
    s.movement->playerSpeed = speed;
    s.movement->bounds = 4.5f;
    s.movement->clampDelta = 40.0f;
    // Half of what the movement tests use: with the 0.02 s physics step one pixel is 0.02 units,
    // and a full 40 px drag shifts the squad by 0.8.
    s.movement->inputSpeed = 1.0f;
    s.movement->playerRotatingSpeed = 180.0f;
    s.controller = s.root->AddComponent<PlayerPlatformsController>();
    s.player = &MakePlatform(world, "Player Platform", level, {0, 0, 0}, &s.root->transform());
    s.player->isPlayer = true;
    s.player->gameObject().SetActive(true);  // active with the root
    // The controller gets its platform and movement here, before activation, so both are known
    // when it starts.
    s.controller->PlayerPlatform = s.player->RefAs<Platform>();
    s.controller->PlayerMovementController = s.movement->RefAs<PlayerMovementController>();
    return s;
}

// An obstacle with one renderer below it; active.
inline rt::GameObject& MakeObstacle(rt::World& world, glm::vec3 position) {
    rt::GameObject& object = world.CreateObject("Obstacle");
    object.SetActive(false);
    object.SetTag("Obstacle");
    object.transform().SetPosition(position);
    object.AddComponent<rt::BoxCollider>()->SetIsTrigger(true);
    auto* obstacle = object.AddComponent<Obstacle>();
    obstacle->ObstacleMat = "ObstacleNormal";
    obstacle->DeadObstacle = "ObstacleDead";
    rt::GameObject& model = world.CreateObject("Model", &object.transform());
    // The model begins with the same material as ObstacleMat, so a switch to the dead one can be
    // seen as a change.
    model.AddComponent<rt::MeshRenderer>()->SetMaterial("ObstacleNormal");
    // Activated only after the material names and the model are in place.
    object.SetActive(true);
    return object;
}

// Needs at least one hexagon renderer. The colour is returned by value, so a test can keep it and
// compare after a later change.
inline rt::Color HexColor(Platform& p) { return p.HexModels.front()->material().color; }

}  // namespace runner_test

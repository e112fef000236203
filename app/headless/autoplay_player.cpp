#include "app/headless/autoplay_player.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/battle/battle_platform.hpp"
#include "game/flow/event_manager.hpp"
#include "game/runner/obstacle.hpp"
#include "game/runner/platform.hpp"
#include "game/runner/player_movement_controller.hpp"
#include "runtime/core/world.hpp"
#include "runtime/ui/button.hpp"
#include "runtime/ui/joystick.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/ui_system.hpp"

namespace {

constexpr int kPointer = 1;

bool Shown(const rt::Component& c) { return c.isActiveAndEnabled() && c.gameObject().activeInHierarchy(); }

// The button whose click does `operation`, if one is on the screen.
rt::Button* VisibleButton(rt::World& world, std::string_view operation) {
    for (rt::Button* button : world.FindObjectsOfType<rt::Button>()) {
        if (!Shown(*button) || !button->IsInteractable()) continue;
        for (const auto& binding : button->onClick)
            if (binding.operation == operation) return button;
    }
    return nullptr;
}

}  // namespace

AutoPlayer::AutoPlayer(rt::World& world, Style style, uint64_t seed)
    : world_(world), style_(style), random_(seed ^ 0x9e3779b97f4a7c15ull) {}

rt::FrameInput AutoPlayer::NextFrame() {
    if (cooldown_ > 0) --cooldown_;
    if (!PlayArena() && !PlayTrack()) PlayMenus();
    rt::FrameInput input;
    input.touches = tracker_.NextFrame();
    return input;
}

void AutoPlayer::Press(Grip grip, glm::vec2 at) {
    Release();
    grip_ = grip;
    finger_ = at;
    tracker_.PointerDown(kPointer, at);
}

void AutoPlayer::Drag(glm::vec2 to) {
    finger_ = to;
    tracker_.PointerMove(kPointer, to);
}

void AutoPlayer::Release() {
    if (grip_ == Grip::None) return;
    tracker_.PointerUp(kPointer, finger_);
    grip_ = Grip::None;
}

void AutoPlayer::PlayMenus() {
    if (grip_ == Grip::Button) {
        // Hold a press for two frames, as a finger would.
        if (--buttonFrames_ <= 0) {
            Release();
            cooldown_ = 30;
        }
        return;
    }
    if (grip_ != Grip::None) Release();
    if (cooldown_ > 0) return;
    for (const char* operation : {"OnClickNextButton", "OnClickRetryButton", "OnClickStartButton"}) {
        if (rt::Button* button = VisibleButton(world_, operation)) {
            const glm::vec3 centre = button->transform().position();
            Press(Grip::Button, {centre.x, centre.y});
            buttonFrames_ = 2;
            return;
        }
    }
}

bool AutoPlayer::PlayTrack() {
    auto* runner = world_.FindObjectOfType<PlayerMovementController>();
    rt::Ref<Platform> player = EventManager::GetActivePlayerPlatform.Ask();
    if (runner == nullptr || !player || !Shown(*player) || runner->IsDead) {
        if (grip_ == Grip::Track) Release();
        return false;
    }
    const glm::vec2 screen = world_.input().screenSize();
    if (grip_ != Grip::Track) {
        if (cooldown_ > 0) return true;
        Press(Grip::Track, {screen.x * 0.5f, screen.y * 0.3f});
        return true;
    }

    // Score lanes across the track by what stands ahead of the squad.
    rt::Transform& root = runner->transform();
    const glm::vec3 here = root.position();
    const float bounds = std::max(runner->bounds, 0.5f);
    const float lookAhead = style_ == Style::Careful ? 40.0f : 15.0f;
    const int mine = player->levelValue;
    if (style_ == Style::Careless && random_.Range(0, 90) == 0) bias_ = random_.Range(-bounds, bounds);

    float bestLane = here.x, bestScore = -std::numeric_limits<float>::infinity();
    for (int step = 0; step <= 16; ++step) {
        const float lane = -bounds + 2.0f * bounds * static_cast<float>(step) / 16.0f + root.position().x -
                           root.localPosition().x;
        float score = -0.05f * std::fabs(lane - here.x);  // keep still when nothing matters
        for (Platform* other : world_.FindObjectsOfType<Platform>()) {
            if (other == player.get() || !other->gameObject().CompareTag("Platform")) continue;
            const glm::vec3 p = other->transform().position();
            const float ahead = p.z - here.z;
            if (ahead < 0.5f || ahead > lookAhead) continue;
            const float near = std::exp(-std::pow((p.x - lane) / 1.2f, 2.0f)) / (1.0f + 0.1f * ahead);
            const int value = other->levelValue;
            if (value < 0) continue;
            score += value <= mine ? near * (1.0f + std::min(value, 50) * 0.1f) : -near * 6.0f;
        }
        for (Obstacle* obstacle : world_.FindObjectsOfType<Obstacle>()) {
            const glm::vec3 p = obstacle->transform().position();
            const float ahead = p.z - here.z;
            if (ahead < 0.5f || ahead > lookAhead) continue;
            score -= 4.0f * std::exp(-std::pow((p.x - lane) / 1.0f, 2.0f)) / (1.0f + 0.1f * ahead);
        }
        if (style_ == Style::Careless) score -= 0.2f * std::fabs(lane - bias_);
        if (score > bestScore) {
            bestScore = score;
            bestLane = lane;
        }
    }

    // A finger travel of d pixels shifts the squad by d x inputSpeed x step.
    const float perPixel = std::max(runner->inputSpeed * world_.time().fixedDeltaTime, 1e-5f);
    float travel = (bestLane - here.x) / perPixel;
    travel = std::clamp(travel, -runner->clampDelta, runner->clampDelta);
    if (std::fabs(travel) < 0.5f) return true;
    glm::vec2 to = finger_ + glm::vec2(travel, 0.0f);
    if (to.x < 1.0f || to.x > screen.x - 1.0f) {
        // Out of room on the glass: lift and put the finger down again.
        Release();
        cooldown_ = 1;
        return true;
    }
    Drag(to);
    return true;
}

bool AutoPlayer::PlayArena() {
    rt::Joystick* stick = nullptr;
    for (rt::Joystick* j : world_.FindObjectsOfType<rt::Joystick>())
        if (Shown(*j)) stick = j;
    rt::Ref<BattlePlatform> mine = EventManager::GetPlayerBattlePlatform.Ask();
    std::vector<rt::Ref<BattlePlatform>>* enemies = EventManager::GetEnemyBattlePlatforms.Ask();
    if (stick == nullptr || !mine || !Shown(*mine) || !mine->isAlive || enemies == nullptr) {
        if (grip_ == Grip::Joystick) Release();
        return false;
    }
    const glm::vec3 here = mine->transform().position();
    // Drive at the weakest rival we can beat; run from the nearest stronger one.
    BattlePlatform* prey = nullptr;
    BattlePlatform* threat = nullptr;
    float threatDistance = std::numeric_limits<float>::infinity();
    for (const auto& e : *enemies) {
        if (!e || !e->isAlive) continue;
        const float d = glm::length(e->transform().position() - here);
        if (e->levelValue <= mine->levelValue) {
            if (prey == nullptr || e->levelValue < prey->levelValue) prey = e.get();
        } else if (d < threatDistance) {
            threat = e.get();
            threatDistance = d;
        }
    }
    glm::vec3 heading(0.0f);
    if (prey != nullptr) heading = prey->transform().position() - here;
    if (threat != nullptr && (prey == nullptr || threatDistance < 6.0f)) heading = here - threat->transform().position();
    if (style_ == Style::Careless && random_.Range(0, 4) == 0) heading = glm::vec3(0.0f);
    heading.y = 0.0f;

    const glm::vec3 centre3 = stick->transform().position();
    const glm::vec2 centre(centre3.x, centre3.y);
    if (grip_ != Grip::Joystick) {
        Press(Grip::Joystick, centre);
        return true;
    }
    glm::vec2 dir(heading.x, heading.z);
    if (glm::length(dir) > 1e-3f) dir = glm::normalize(dir);
    // Past the rim the stick reads full deflection in the same direction.
    Drag(centre + dir * std::max(stick->radius, 200.0f));
    return true;
}

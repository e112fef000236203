#include <cstdio>
#include <cstdlib>
#include "app/headless/autoplay_player.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/battle/battle_platform.hpp"
#include "game/flow/event_manager.hpp"
#include "game/runner/obstacle.hpp"
#include "game/runner/platform.hpp"
#include "game/runner/player_movement_controller.hpp"
#include "game/screens/ui_manager.hpp"
#include "runtime/core/world.hpp"
#include "runtime/ui/button.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/joystick.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/ui_system.hpp"

namespace {

constexpr int kPointer = 1;
constexpr int kLanes = 36;               // sideways positions weighed across the track
constexpr float kFeverSeconds = 4.0f;    // a full gauge lasts this long
constexpr float kPlatformReach = 3.0f;   // two hexagons touch closer than this
constexpr float kObstacleReach = 2.75f;  // half an obstacle and a hexagon
constexpr float kObstacleCost = 10.0f;
constexpr float kDefeatCost = 5.0f;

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

    rt::Transform& root = runner->transform();
    const glm::vec3 here = root.position();
    const float bounds = std::max(runner->bounds, 0.5f);
    const bool careful = style_ == Style::Careful;
    const float lookAhead = careful ? 45.0f : 15.0f;
    if (!careful && random_.Range(0, 90) == 0) {
        bias_ = random_.Range(-bounds, bounds);
        misread_ = random_.Range(0.5f, 1.3f);
    }

    // How far ahead the fever still protects the squad: the gauge drains
    // over the fever's four seconds, and the squad runs at its current speed.
    float feverReach = 0.0f;
    if (player->IsInvincible) {
        float left = 1.0f;
        if (auto* ui = world_.FindObjectOfType<UIManager>(); ui != nullptr && ui->feverFillImage)
            left = ui->feverFillImage->shownFill();
        feverReach = left * kFeverSeconds * runner->playerSpeed;
    }

    struct Seen {
        float x, ahead;
        int value;  // -1: an obstacle
    };
    std::vector<Seen> seen;
    for (Platform* other : world_.FindObjectsOfType<Platform>()) {
        if (other == player.get() || !other->gameObject().CompareTag("Platform") || other->levelValue < 0) continue;
        const glm::vec3 p = other->transform().position();
        const float ahead = p.z - here.z;
        if (ahead < -2.0f || ahead > lookAhead) continue;
        const int value = careful ? other->levelValue : static_cast<int>(std::lround(other->levelValue * misread_));
        seen.push_back({p.x, ahead, std::max(value, 0)});
    }
    for (Obstacle* obstacle : world_.FindObjectsOfType<Obstacle>()) {
        if (!Shown(*obstacle)) continue;
        const glm::vec3 p = obstacle->transform().position();
        const float ahead = p.z - here.z;
        if (ahead < -2.0f || ahead > lookAhead) continue;
        seen.push_back({p.x, ahead, -1});
    }
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.ahead < b.ahead; });

    // Sideways, the squad covers clampDelta x inputSpeed x step per frame.
    const float frame = world_.time().deltaTime > 0.0f ? world_.time().deltaTime : 1.0f / 60.0f;
    const float sideways = runner->clampDelta * runner->inputSpeed * world_.time().fixedDeltaTime / frame;
    const float forward = std::max(runner->playerSpeed, 1.0f);
    const int mine = player->levelValue;

    // 1 when the squad at dx from a thing's centre touches it, easing to 0
    // over a small margin; `reach` is the two radii together.
    auto touches = [](float dx, float reach, float margin) {
        return std::clamp((reach + margin - std::fabs(dx)) / (2.0f * margin), 0.0f, 1.0f);
    };
    auto knockCost = [](float value) { return value <= kDefeatCost ? 5000.0f : std::max(60.0f, value); };

    float bestLane = here.x, bestScore = -std::numeric_limits<float>::infinity();
    for (int step = 0; step <= kLanes; ++step) {
        const float lane = -bounds + 2.0f * bounds * static_cast<float>(step) / kLanes + here.x - root.localPosition().x;
        float score = -0.02f * std::fabs(lane - here.x);  // keep still when nothing matters
        if (!careful) score -= 0.5f * std::fabs(lane - bias_);
        // Walk the lane, the squad's value growing with what it takes.
        float value = static_cast<float>(mine);
        // While the squad crosses over to the lane, things it passes count too.
        const float crossing = careful ? std::fabs(lane - here.x) / std::max(sideways, 1.0f) * forward + 1.5f : 0.0f;
        for (const Seen& s : seen) {
            const float weight = 1.0f / (1.0f + 0.03f * std::max(s.ahead, 0.0f));
            const bool safe = feverReach > 0.0f && s.ahead < feverReach;
            float dx = s.x - lane;
            if (s.ahead < crossing) {
                const float lo = std::min(lane, here.x), hi = std::max(lane, here.x);
                dx = s.x < lo ? s.x - lo : (s.x > hi ? s.x - hi : 0.0f);
            }
            if (s.value < 0) {
                if (safe) continue;
                const float hit = touches(dx, kObstacleReach, 0.4f);
                score -= hit * weight * (kObstacleCost + 5.0f);
                value = std::max(1.0f, value - kObstacleCost * hit);
            } else if (safe || static_cast<float>(s.value) <= value) {
                const float hit = touches(dx, kPlatformReach - 0.3f, 0.3f);
                score += hit * weight * static_cast<float>(s.value);
                value += hit * static_cast<float>(s.value);
            } else {
                const float hit = touches(dx, kPlatformReach + 0.3f, 0.4f);
                score -= hit * weight * knockCost(value);
                value -= hit * kDefeatCost;
            }
        }
        if (score > bestScore) {
            bestScore = score;
            bestLane = lane;
        }
    }

    if (getenv("HX_TRACE")) { fprintf(stderr, "f=%lld x=%.2f z=%.2f v=%d best=%.2f score=%.2f |", (long long)world_.time().frameCount, here.x, here.z, mine, bestLane, bestScore); for (auto& q : seen) fprintf(stderr, " (%.1f,%.1f,%d)", q.x, q.ahead, q.value); fprintf(stderr, "\n"); }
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

#include "app/headless/autoplay_player.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <type_traits>
#include <typeinfo>

#include "game/battle/battle_platform.hpp"
#include "game/battle/ending_manager.hpp"
#include "game/battle/helicopter_strike.hpp"
#include "game/flow/event_manager.hpp"
#include "game/runner/obstacle.hpp"
#include "game/runner/platform.hpp"
#include "game/runner/player_movement_controller.hpp"
#include "game/screens/ui_manager.hpp"
#include "game/soldiers/soldier.hpp"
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
constexpr float kSafeOdds = 0.7f;      // a duel is worth it when we kill this much faster
constexpr float kPreyDistance = 6.0f;  // near enough to reach before the others close in
// Weighing the ways out of a crowded arena:
constexpr int kWays = 24;               // directions tried, besides staying put
constexpr float kGlance = 0.3f * 7.0f;  // how far a moment's run at full stick takes the squad
constexpr float kFar = 20.0f;           // farther than this from a stronger rival is as good as any
constexpr float kCover = 3.0f;          // a weaker rival nearer to the stronger one than we end up
constexpr float kBrush = 20.0f;         // and the cost of each unit closer than kClear to one we spare
constexpr float kClear = 6.0f;
constexpr float kPassing = 0.6f;  // rivals this much weaker cost more to meet than they are worth
constexpr float kRoom = 11.0f;    // off the middle, the walls close in
constexpr float kWall = 3.0f;
constexpr float kAim = 0.3f;  // half the farthest a finger drifts off the lane it means

// What is near counts most: what is far can still be fetched later.
float Weight(float ahead) { return std::exp(-std::max(ahead, 0.0f) / 12.0f); }

bool Shown(const rt::Component& c) { return c.isActiveAndEnabled() && c.gameObject().activeInHierarchy(); }

// Adds `c`, a T, to `out`.
template <class T>
void Keep(rt::Component* c, std::vector<rt::Ref<T>>& out) {
    out.push_back(c->template RefAs<T>());
}

// Takes `c`, a T, as `out` if it is the first T met.
template <class T>
void KeepFirst(rt::Component* c, rt::Ref<T>& out) {
    if (out.address() == nullptr) out = c->template RefAs<T>();
}

// Whether `c` is a T, asked of the language rather than of the component's
// remembered answers: asked once per concrete type, it would only lengthen
// the list every later lookup by type of that component reads through.
template <class T>
bool Is(rt::Component* c) {
    return dynamic_cast<T*>(c) != nullptr;
}

}  // namespace

namespace {

// 1 when the squad at dx from a thing's centre touches it, easing to 0
// over a small margin; `reach` is the two radii together.
float Touches(float dx, float reach, float margin) {
    return std::clamp((reach + margin - std::fabs(dx)) / (2.0f * margin), 0.0f, 1.0f);
}

float KnockCost(float value) { return value <= kDefeatCost ? 5000.0f : std::max(60.0f, value); }

// Where contact with a thing ends: a threat, a platform to take, an obstacle.
constexpr float kThreatEdge = kPlatformReach + 0.3f + 0.4f;
constexpr float kTakeEdge = kPlatformReach - 0.3f + 0.3f;
constexpr float kObstacleEdge = kObstacleReach + 0.4f;

}  // namespace

float BestLane(const TrackGlance& g) {
    const float bounds = g.bounds, sideways = g.sideways, forward = g.forward;
    const bool careful = g.careful;
    float bestLane = g.hereX, bestScore = -std::numeric_limits<float>::infinity();
    for (int step = 0; step <= kLanes; ++step) {
        const float lane = -bounds + 2.0f * bounds * static_cast<float>(step) / kLanes + g.hereX - g.offset;
        float score = -0.02f * std::fabs(lane - g.hereX);  // keep still when nothing matters
        if (!careful) score -= 0.25f * std::fabs(lane - g.bias);
        // Walk the lane, the squad's value growing with what it takes.
        float value = static_cast<float>(g.mine);
        // While the squad crosses over to the lane, things it passes count too.
        const float crossing =
            careful ? std::fabs(lane - g.hereX) / std::max(sideways, 1.0f) * forward + 1.5f : 0.0f;
        for (const TrackGlance::Thing& s : g.things) {
            const float weight = s.weight;
            const bool safe = s.safe;
            // Out of reach a thing adds nothing: its arithmetic would come to
            // zero (a NaN, in its distance or weight, still goes the long way).
            const bool weighed = !std::isnan(weight);
            const float reach = !weighed      ? std::numeric_limits<float>::quiet_NaN()
                                : s.value < 0 ? kObstacleEdge
                                              : kThreatEdge;
            float dx = s.x - lane;
            if (s.ahead < crossing) {
                const float lo = std::min(lane, g.hereX), hi = std::max(lane, g.hereX);
                dx = s.x < lo ? s.x - lo : (s.x > hi ? s.x - hi : 0.0f);
            }
            if (std::fabs(dx) >= reach) {
                // Even missed, an obstacle keeps the squad's value at one at least.
                if (s.value < 0 && !safe) value = std::max(1.0f, value);
                continue;
            }
            if (s.value < 0) {
                if (safe) continue;
                const float hit = Touches(dx, kObstacleReach, 0.4f);
                score -= hit * weight * s.later * (kObstacleCost + 5.0f);
                value = std::max(1.0f, value - kObstacleCost * hit);
            } else if (safe || static_cast<float>(s.value) <= value) {
                if (weighed && std::fabs(dx) >= kTakeEdge) continue;
                const float hit = Touches(dx, kPlatformReach - 0.3f, 0.3f);
                score += hit * weight * static_cast<float>(s.value);
                value += hit * static_cast<float>(s.value);
            } else {
                // A threat far enough ahead can still be passed on either side
                // later; what counts is not to be caught in front of it.
                const float hit = Touches(dx, kPlatformReach + 0.3f, 0.4f);
                score -= hit * weight * s.later * KnockCost(value);
                value -= hit * kDefeatCost;
            }
        }
        if (score > bestScore) {
            bestScore = score;
            bestLane = lane;
        }
    }
    return bestLane;
}

std::optional<AutoPlayer::Style> AutoPlayer::StyleNamed(std::string_view name) {
    if (name == "careful") return Style::Careful;
    if (name == "careless") return Style::Careless;
    if (name == "idle") return Style::Idle;
    return std::nullopt;
}

AutoPlayer::AutoPlayer(rt::World& world, Style style, uint64_t seed)
    : world_(world), style_(style), random_(seed ^ 0x9e3779b97f4a7c15ull) {}

void AutoPlayer::LookAround() {
    // A level's things stay for as long as the level; a new scene (the next
    // level or a retry) has destroyed them all, the squad among them.
    if (view_.runner) return;
    // One walk over the scene, in its own order, for everything looked for.
    // Whether a component is one of them depends on its concrete type alone:
    // the casts are asked once per type and remembered by its type_info.
    enum : uint8_t {
        kRunner = 1,
        kPlatform = 2,
        kObstacle = 4,
        kStick = 8,
        kButton = 16,
        kHud = 32,
        kArena = 64,
        kHelicopter = 128
    };
    struct Kind {
        const std::type_info* type = nullptr;
        uint8_t is = 0;
    };
    std::array<Kind, 256> kinds{};
    View view;
    auto kindsOf = [](rt::Component* c) -> uint8_t {
        return (Is<PlayerMovementController>(c) ? kRunner : 0) | (Is<Platform>(c) ? kPlatform : 0) |
               (Is<Obstacle>(c) ? kObstacle : 0) | (Is<rt::Joystick>(c) ? kStick : 0) |
               (Is<rt::Button>(c) ? kButton : 0) | (Is<UIManager>(c) ? kHud : 0) |
               (Is<EndingManager>(c) ? kArena : 0) | (Is<HelicopterSpecialAttack>(c) ? kHelicopter : 0);
    };
    for (rt::Component* c : world_.FindObjectsOfType<rt::Component>(true)) {
        const std::type_info* type = &typeid(*c);
        size_t slot = (reinterpret_cast<uintptr_t>(type) >> 4) % kinds.size();
        size_t probes = 1;
        while (kinds[slot].type != nullptr && kinds[slot].type != type && probes < kinds.size()) {
            slot = (slot + 1) % kinds.size();
            ++probes;
        }
        Kind& kind = kinds[slot];
        uint8_t is = 0;
        if (kind.type == type) {
            is = kind.is;
        } else if (kind.type == nullptr) {
            kind = {type, kindsOf(c)};
            is = kind.is;
        } else {
            is = kindsOf(c);  // more concrete types than the table holds
        }
        if (is == 0) continue;
        if (is & kRunner) KeepFirst(c, view.runner);
        if (is & kPlatform) Keep(c, view.platforms);
        if (is & kObstacle) Keep(c, view.obstacles);
        if (is & kStick) Keep(c, view.sticks);
        if (is & kButton) Keep(c, view.buttons);
        if (is & kHud) KeepFirst(c, view.hud);
        if (is & kArena) KeepFirst(c, view.arena);
        if (is & kHelicopter) KeepFirst(c, view.helicopter);
    }
    view_ = std::move(view);
    lastX_.assign(view_.platforms.size(), LastX{});
    // A component keeps its object, and the object its transform, for life.
    places_.clear();
    for (const auto& p : view_.platforms) places_.push_back(&p->transform());
    for (const auto& o : view_.obstacles) places_.push_back(&o->transform());
    seen_.resize(view_.platforms.size() + view_.obstacles.size());
}

// The button whose click does `operation`, if one is on the screen.
rt::Button* AutoPlayer::VisibleButton(std::string_view operation) const {
    for (const rt::Ref<rt::Button>& button : view_.buttons) {
        if (!button || !Shown(*button) || !button->IsInteractable()) continue;
        for (const auto& binding : button->onClick)
            if (binding.operation == operation) return button.get();
    }
    return nullptr;
}

rt::FrameInput AutoPlayer::NextFrame() {
    LookAround();
    if (cooldown_ > 0) --cooldown_;
    strike_ = false;
    if (!PlayArena() && !PlayTrack()) PlayMenus();
    rt::FrameInput input;
    input.touches = tracker_.NextFrame();
    if (strike_) input.keysDown.push_back(rt::Key::Space);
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
        if (rt::Button* button = VisibleButton(operation)) {
            const glm::vec3 centre = button->transform().position();
            Press(Grip::Button, {centre.x, centre.y});
            buttonFrames_ = 2;
            return;
        }
    }
}

bool AutoPlayer::PlayTrack() {
    PlayerMovementController* runner = view_.runner.get();
    rt::Ref<Platform> player = EventManager::GetActivePlayerPlatform.Ask();
    if (runner == nullptr || !Shown(*runner) || !player || !Shown(*player) || runner->IsDead) {
        std::fill(lastX_.begin(), lastX_.end(), LastX{});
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
    const bool careful = style_ != Style::Careless;
    const float lookAhead = careful ? 45.0f : 22.0f;
    if (!careful && random_.Range(0, 90) == 0) {
        bias_ = random_.Range(-bounds, bounds);
        misread_ = random_.Range(0.75f, 1.3f);
    }

    // How far ahead the fever still protects the squad: the gauge drains
    // over the fever's four seconds, and the squad runs at its current speed.
    float feverReach = 0.0f;
    if (player->IsInvincible) {
        float left = 1.0f;
        if (view_.hud && view_.hud->feverFillImage) left = view_.hud->feverFillImage->shownFill();
        feverReach = left * kFeverSeconds * runner->playerSpeed;
    }

    // At most every platform and obstacle of the view: seen_ has room for them all.
    TrackGlance::Thing* const seen = seen_.data();
    size_t count = 0;
    // Platforms that move (patrols) are met where they will be, as far as a
    // glance at their motion tells; positions of the last frame give it.
    const float forward = std::max(runner->playerSpeed, 1.0f);
    const float frame = world_.time().deltaTime > 0.0f ? world_.time().deltaTime : 1.0f / 60.0f;
    const Platform* const playerPlatform = player.get();
    for (size_t i = 0, n = view_.platforms.size(); i < n; ++i) {
        const Platform* other = view_.platforms[i].get();
        LastX& now = lastX_[i];
        if (other == nullptr || other == playerPlatform || !other->gameObject().activeInHierarchy() ||
            !other->gameObject().CompareTag("Platform") || other->levelValue < 0) {
            now.seen = false;
            continue;
        }
        const glm::vec3 p = places_[i]->position();
        const LastX last = now;
        now = LastX{p.x, true};
        const float ahead = p.z - here.z;
        if (ahead < -2.0f || ahead > lookAhead) continue;
        float x = p.x;
        if (careful && last.seen) {
            const float velocity = (p.x - last.x) / frame;
            if (std::fabs(velocity) < 40.0f) x += velocity * std::clamp(ahead / forward, 0.0f, 0.6f);
        }
        const int value =
            careful ? other->levelValue : static_cast<int>(std::lround(other->levelValue * misread_));
        seen[count++] = {x, ahead, std::max(value, 0), Weight(ahead), false, 1.0f};
    }
    for (size_t i = 0, n = view_.obstacles.size(); i < n; ++i) {
        const Obstacle* obstacle = view_.obstacles[i].get();
        if (obstacle == nullptr || !Shown(*obstacle)) continue;
        const glm::vec3 p = places_[view_.platforms.size() + i]->position();
        const float ahead = p.z - here.z;
        if (ahead < -2.0f || ahead > lookAhead) continue;
        seen[count++] = {p.x, ahead, -1, Weight(ahead), false, 1.0f};
    }
    std::sort(seen_.begin(), seen_.begin() + static_cast<std::ptrdiff_t>(count),
              [](const TrackGlance::Thing& a, const TrackGlance::Thing& b) { return a.ahead < b.ahead; });

    // Sideways, the squad covers clampDelta x inputSpeed x step per frame.
    const float sideways = runner->clampDelta * runner->inputSpeed * world_.time().fixedDeltaTime / frame;
    // The distance a full swerve across the track takes, with a margin.
    const float dodge = careful ? 2.0f * bounds / std::max(sideways, 1.0f) * forward + 4.0f : lookAhead;
    for (TrackGlance::Thing& s : std::span(seen, count)) {
        s.safe = feverReach > 0.0f && s.ahead < feverReach;
        s.later = s.ahead > dodge ? 0.05f : 1.0f;
    }
    TrackGlance glance;
    glance.things = std::span(seen, count);
    glance.hereX = here.x;
    glance.offset = root.localPosition().x;
    glance.bounds = bounds;
    glance.sideways = sideways;
    glance.forward = forward;
    glance.bias = bias_;
    glance.mine = player->levelValue;
    glance.careful = careful;
    // No hand is steady: the finger drifts off the lane it means, by a
    // little more often than by a lot, and the drift changes every second.
    // A stronger platform just off the line is where a slip costs the run.
    if (--aimFrames_ <= 0) {
        aim_ = kAim * (random_.Range(-1.0f, 1.0f) + random_.Range(-1.0f, 1.0f));
        aimFrames_ = 60;
    }
    const float bestLane = BestLane(glance) + aim_;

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

// With no duel worth taking, where a careful player goes (or whether it
// stays put): far from the rivals it would lose to, best with a weaker one
// nearer to them than it ends up, clear of the ones it spares (all of them
// while a stronger one stands, else the much weaker ones that only pass
// through on their flight) and off the walls.
glm::vec3 WayOut(std::span<const ArenaRival> rivals, glm::vec3 here, glm::vec3 middle, bool threatened,
                 int32_t mine) {
    glm::vec3 bestWay(0.0f);
    float best = -std::numeric_limits<float>::infinity();
    // Staying put comes first, so that it wins when nothing is gained by going.
    for (int i = -1; i < kWays; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / kWays;
        const glm::vec3 way = i < 0 ? glm::vec3(0.0f) : glm::vec3(std::cos(angle), 0.0f, std::sin(angle));
        const glm::vec3 p = here + way * kGlance;
        float score = 0.0f;
        for (const ArenaRival& r : rivals) {
            const float d = glm::length(p - r.at);
            if (r.odds >= 1.0f) {
                score += std::min(d, kFar);
                for (const ArenaRival& w : rivals)
                    if (w.odds < 1.0f && glm::length(w.at - r.at) < d) {
                        score += kCover;
                        break;
                    }
            } else if (threatened || r.level < kPassing * static_cast<float>(mine)) {
                score -= kBrush * std::max(0.0f, kClear - d);
            }
        }
        const glm::vec3 off = p - middle;
        score -=
            kWall * (std::max(0.0f, std::fabs(off.x) - kRoom) + std::max(0.0f, std::fabs(off.z) - kRoom));
        if (score > best) {
            best = score;
            bestWay = way;
        }
    }
    return bestWay;
}

bool AutoPlayer::PlayArena() {
    rt::Joystick* stick = nullptr;
    for (const rt::Ref<rt::Joystick>& j : view_.sticks)
        if (j && Shown(*j)) stick = j.get();
    // No stick on the screen, no arena: the questions below are only asked in one.
    rt::Ref<BattlePlatform> mine =
        stick != nullptr ? EventManager::GetPlayerBattlePlatform.Ask() : rt::Ref<BattlePlatform>();
    std::vector<rt::Ref<BattlePlatform>>* enemies =
        stick != nullptr ? EventManager::GetEnemyBattlePlatforms.Ask() : nullptr;
    if (stick == nullptr || !mine || !Shown(*mine) || !mine->isAlive || enemies == nullptr) {
        if (grip_ == Grip::Joystick) Release();
        return false;
    }
    if (style_ == Style::Idle) {
        if (grip_ == Grip::Joystick) Release();
        return true;
    }
    const glm::vec3 here = mine->transform().position();
    const Soldier* me = mine->Soldiers.empty() ? nullptr : mine->Soldiers.front().get();
    if (me == nullptr) return false;
    // What the labels and health bars tell: how long each side of a duel
    // would take to bring the other down.
    auto dps = [](const Soldier& s) { return std::max(1, s.Damage) * std::max(s.FireRate, 0.1f); };
    const bool careful = style_ == Style::Careful;
    std::vector<Rival>& rivals = rivals_;
    rivals.clear();
    for (const auto& e : *enemies) {
        if (!e || !e->isAlive || e->Soldiers.empty() || !e->Soldiers.front()) continue;
        const Soldier& them = *e->Soldiers.front();
        glm::vec3 there = e->transform().position();
        there.y = here.y;
        const float d = glm::length(there - here);
        const float myTime = static_cast<float>(them.Health) / dps(*me);
        const float theirTime = static_cast<float>(me->Health) / dps(them);
        // A careless player goes by the numbers on the labels alone.
        const float odds = careful ? myTime / std::max(theirTime, 1e-3f)
                                   : static_cast<float>(e->levelValue) /
                                         std::max(1.0f, static_cast<float>(mine->levelValue));
        rivals.push_back({there, d, odds, myTime + d / 7.0f, static_cast<float>(e->levelValue)});
    }
    // A helicopter waiting by the arena is the special attack: call it in at
    // once, so its fly-in ends while all the rivals still stand.
    if (view_.helicopter && Shown(*view_.helicopter) && !view_.helicopter->Used) strike_ = true;
    auto nearThreat = [&](const Rival& r) {
        for (const Rival& t : rivals)
            if (t.odds >= 1.0f && glm::length(t.at - r.at) < 7.0f) return true;
        return false;
    };
    // A careful player lets the rivals wear each other down: while several
    // stand, it only goes for the quickest of the duels it wins easily close
    // by (and none that a stronger rival is about to join), and none at all
    // while a stronger rival stands, since even a duel won easily costs
    // health while the bullets already fired at us fly: the weaker ones are
    // left to the stronger. The last one left comes for it anyway. A
    // careless one goes for the best-looking duel.
    bool threatened = false;
    for (const Rival& r : rivals)
        if (r.odds >= 1.0f) threatened = true;
    const Rival* prey = nullptr;
    if (careful && rivals.size() == 1) {
        prey = &rivals.front();
    } else if (careful) {
        for (const Rival& r : rivals)
            if (!threatened && r.odds < kSafeOdds && r.distance < kPreyDistance && !nearThreat(r) &&
                (prey == nullptr || r.cost < prey->cost))
                prey = &r;
    } else {
        for (const Rival& r : rivals)
            if (r.odds < kSafeOdds && (prey == nullptr || r.cost < prey->cost)) prey = &r;
        if (prey == nullptr)
            for (const Rival& r : rivals)
                if (prey == nullptr || r.odds < prey->odds) prey = &r;
    }
    glm::vec3 heading(0.0f);
    if (prey != nullptr && prey->distance > 1e-3f) heading += (prey->at - here) / prey->distance;
    const float wary = careful ? 12.0f : 6.0f;
    for (const Rival& r : rivals) {
        if (&r == prey || r.odds < 1.0f || r.distance > wary) continue;
        // Keep clear of duels we would lose.
        heading += (here - r.at) / std::max(r.distance * r.distance, 0.25f) * 12.0f;
    }
    const glm::vec3 middle = view_.arena ? view_.arena->transform().position() : here;
    if (careful) {
        // Walls stop a retreat: lean back towards the middle near them.
        glm::vec3 inward = middle - here;
        inward.y = 0.0f;
        const float off = std::max(std::fabs(inward.x), std::fabs(inward.z));
        if (off > 8.0f && glm::length(inward) > 1e-3f)
            heading += glm::normalize(inward) * (off - 8.0f) * 0.5f;
    }
    if (careful && rivals.size() > 1 && prey == nullptr)
        heading = WayOut(rivals, here, middle, threatened, mine->levelValue);
    if (!careful && random_.Range(0, 4) == 0) heading = glm::vec3(0.0f);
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

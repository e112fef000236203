#include "app/headless/autoplay_player.hpp"

#include <algorithm>
#include <array>
#include <type_traits>
#include <typeinfo>
#include <cmath>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
constexpr float kSafeOdds = 0.7f;        // a duel is worth it when we kill this much faster
constexpr float kStrikeDistance = 8.0f;   // near enough to join its exchange in time
constexpr int kPatienceFrames = 30 * 60;  // a careful player lets the rivals fight among themselves this long

// What is near counts most: what is far can still be fetched later.
float Weight(float ahead) { return std::exp(-std::max(ahead, 0.0f) / 12.0f); }

// CompareTag("Platform"), as one comparison of eight bytes.
bool IsPlatformTag(const std::string& tag) {
    return tag.size() == 8 && std::memcmp(tag.data(), "Platform", 8) == 0;
}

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

float BestLaneOneByOne(const TrackGlance& g) {
    const float bounds = g.bounds, sideways = g.sideways, forward = g.forward;
    const bool careful = g.careful;
    float bestLane = g.hereX, bestScore = -std::numeric_limits<float>::infinity();
    for (int step = 0; step <= kLanes; ++step) {
        const float lane = -bounds + 2.0f * bounds * static_cast<float>(step) / kLanes + g.hereX - g.offset;
        float score = -0.02f * std::fabs(lane - g.hereX);  // keep still when nothing matters
        if (!careful) score -= 0.5f * std::fabs(lane - g.bias);
        // Walk the lane, the squad's value growing with what it takes.
        float value = static_cast<float>(g.mine);
        // While the squad crosses over to the lane, things it passes count too.
        const float crossing = careful ? std::fabs(lane - g.hereX) / std::max(sideways, 1.0f) * forward + 1.5f : 0.0f;
        for (const TrackGlance::Thing& s : g.things) {
            const float weight = s.weight;
            const bool safe = s.safe;
            // Out of reach a thing adds nothing: its arithmetic would come to
            // zero (a NaN, in its distance or weight, still goes the long way).
            const bool weighed = !std::isnan(weight);
            const float reach = !weighed ? std::numeric_limits<float>::quiet_NaN()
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

#if defined(__SSE2__)
namespace {

constexpr int kLaneSlots = (kLanes + 1 + 3) / 4 * 4;  // the lanes, in whole groups of four
// Coordinates beyond this are left to the one-by-one weighing, so that the
// margins below stay far above rounding.
constexpr float kOrdinary = 1e4f;

inline __m128 Splat(float x) { return _mm_set1_ps(x); }
inline __m128 Abs(__m128 x) { return _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff))); }
// std::clamp(x, 0, 1), NaN and signed zeros included: min(max(x, 0), 1).
inline __m128 Clamp01(__m128 x) { return _mm_min_ps(Splat(1.0f), _mm_max_ps(_mm_setzero_ps(), x)); }
inline __m128 Select(__m128 mask, __m128 yes, __m128 no) {
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}
// Lane numbers as floats, four by four.
alignas(16) constexpr std::array<float, kLaneSlots> kSteps = [] {
    std::array<float, kLaneSlots> steps{};
    for (int i = 0; i < kLaneSlots; ++i) steps[static_cast<size_t>(i)] = static_cast<float>(i);
    return steps;
}();

// All four lanes finite and no farther out than kOrdinary.
inline __m128 Ordinary(__m128 x) { return _mm_cmplt_ps(Abs(x), Splat(kOrdinary)); }

}  // namespace

float BestLane(const TrackGlance& g) {
    if (!(std::fabs(g.hereX) < kOrdinary && std::fabs(g.offset) < kOrdinary && std::fabs(g.bounds) < kOrdinary &&
          std::fabs(g.bias) < kOrdinary && std::fabs(g.sideways) < kOrdinary && g.forward >= 0.0f &&
          g.forward < kOrdinary &&
          g.mine > -1000000 && g.mine < 1000000))
        return BestLaneOneByOne(g);

    alignas(16) float lane[kLaneSlots], cross[kLaneSlots];
    alignas(16) float score[kLaneSlots], value[kLaneSlots];
    {
        const __m128 twoBounds = Splat(2.0f * g.bounds), negBounds = Splat(-g.bounds);
        const __m128 here = Splat(g.hereX), offset = Splat(g.offset), bias = Splat(g.bias);
        const __m128 across = Splat(std::max(g.sideways, 1.0f)), forward = Splat(g.forward);
        const __m128 mine = Splat(static_cast<float>(g.mine)), lanes = Splat(static_cast<float>(kLanes));
        for (int i = 0; i < kLaneSlots; i += 4) {
            const __m128 step = _mm_load_ps(kSteps.data() + i);
            const __m128 x = _mm_sub_ps(
                _mm_add_ps(_mm_add_ps(negBounds, _mm_div_ps(_mm_mul_ps(twoBounds, step), lanes)), here), offset);
            const __m128 off = Abs(_mm_sub_ps(x, here));
            __m128 s = _mm_mul_ps(Splat(-0.02f), off);
            if (!g.careful) s = _mm_sub_ps(s, _mm_mul_ps(Splat(0.5f), Abs(_mm_sub_ps(x, bias))));
            const __m128 c =
                g.careful ? _mm_add_ps(_mm_mul_ps(_mm_div_ps(off, across), forward), Splat(1.5f)) : _mm_setzero_ps();
            _mm_store_ps(lane + i, x);
            _mm_store_ps(cross + i, c);
            _mm_store_ps(score + i, s);
            _mm_store_ps(value + i, mine);
        }
        // Lanes grow with their number, and the crossing distance with the
        // lane's distance from the squad: the outermost lanes bound them all.
        const __m128 ends = _mm_setr_ps(lane[0], lane[kLaneSlots - 1], cross[0], cross[kLaneSlots - 1]);
        if (_mm_movemask_ps(Ordinary(ends)) != 0xf) return BestLaneOneByOne(g);
    }

    // Lanes per unit across the track, and how many lanes each kind of thing
    // may reach to either side, with a margin of a hundredth; rounding the
    // lane numbers outwards below adds a lane on each side.
    const float perLane = static_cast<float>(kLanes) / (lane[kLanes] - lane[0]);
    const bool spaced = perLane > 0.0f && perLane < 64.0f;  // lanes wider than rounding, by far
    const float platformSpan = (kThreatEdge + 0.01f) * perLane;
    const float obstacleSpan = (kObstacleEdge + 0.01f) * perLane;
    const float takeSpan = (kTakeEdge + 0.01f) * perLane;
    // The lowest value of any lane (spare slots included, which only lowers
    // it): a platform worth no more is taken on every lane.
    auto lowest = [&] {
        __m128 low = _mm_load_ps(value);
        for (int i = 4; i < kLaneSlots; i += 4) low = _mm_min_ps(low, _mm_load_ps(value + i));
        low = _mm_min_ps(low, _mm_shuffle_ps(low, low, _MM_SHUFFLE(1, 0, 3, 2)));
        return _mm_cvtss_f32(_mm_min_ps(low, _mm_shuffle_ps(low, low, _MM_SHUFFLE(2, 3, 0, 1))));
    };
    for (const TrackGlance::Thing& s : g.things) {
        if (!(std::fabs(s.x) < kOrdinary && std::fabs(s.ahead) < kOrdinary && std::fabs(s.weight) <= 1.0f &&
              s.value < 1000000))
            return BestLaneOneByOne(g);
        const bool obstacle = s.value < 0;
        // The fever carries the squad through an obstacle: it counts for no lane.
        if (obstacle && s.safe) continue;
        const bool taken = !obstacle && (s.safe || static_cast<float>(s.value) <= lowest());
        // The lanes the thing may touch: a lane beyond them is out of reach
        // both ways, straight and while crossing over.
        int first = 0, last = kLanes;
        if (spaced) {
            const float at = (s.x - lane[0]) * perLane;
            const float span = obstacle ? obstacleSpan : taken ? takeSpan : platformSpan;
            first = static_cast<int>(std::clamp(at - span, 0.0f, static_cast<float>(kLanes)));
            last = std::min(static_cast<int>(std::clamp(at + span, 0.0f, static_cast<float>(kLanes))) + 1, kLanes);
            // Lanes off to a side that the squad crosses over to reach pass
            // everything between the squad and them.
            const float reach = (obstacle ? kObstacleEdge : taken ? kTakeEdge : kThreatEdge) + 0.01f;
            if (cross[0] > s.ahead && s.x < g.hereX + reach) first = 0;
            if (cross[kLanes] > s.ahead && s.x > g.hereX - reach) last = kLanes;
        }
        const int firstQuad = first & ~3, endQuad = std::min((last & ~3) + 4, kLaneSlots);

        const __m128 x = Splat(s.x), ahead = Splat(s.ahead), weight = Splat(s.weight), later = Splat(s.later);
        const __m128 here = Splat(g.hereX);
        // The lanes crossed over to lie at both ends: when neither end is
        // crossed, every lane is measured straight.
        auto distance = [&](int i, auto crossed) {
            const __m128 straight = Abs(_mm_sub_ps(x, _mm_load_ps(lane + i)));
            if constexpr (!decltype(crossed)::value) return straight;
            const __m128 passing = _mm_max_ps(
                _mm_max_ps(_mm_sub_ps(_mm_min_ps(_mm_load_ps(lane + i), here), x),
                           _mm_sub_ps(x, _mm_max_ps(_mm_load_ps(lane + i), here))),
                _mm_setzero_ps());
            return Select(_mm_cmplt_ps(ahead, _mm_load_ps(cross + i)), passing, straight);
        };
        const bool crossed = cross[0] > s.ahead || cross[kLanes] > s.ahead;
        if (obstacle) {
            for (int i = 0; i < kLaneSlots; i += 4) {
                __m128 v = _mm_load_ps(value + i);
                if (i < firstQuad || i >= endQuad) {
                    _mm_store_ps(value + i, _mm_max_ps(v, Splat(1.0f)));
                    continue;
                }
                // Out of reach the hit is +0: the score stays as it is and the
                // value is only held at one at least, as when missed.
                const __m128 d = crossed ? distance(i, std::true_type{}) : distance(i, std::false_type{});
                const __m128 hit = Clamp01(_mm_div_ps(_mm_sub_ps(Splat(kObstacleEdge), d), Splat(2.0f * 0.4f)));
                const __m128 cost = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(hit, weight), later), Splat(kObstacleCost + 5.0f));
                _mm_store_ps(score + i, _mm_sub_ps(_mm_load_ps(score + i), cost));
                v = _mm_sub_ps(v, _mm_mul_ps(Splat(kObstacleCost), hit));
                _mm_store_ps(value + i, _mm_max_ps(v, Splat(1.0f)));
            }
            continue;
        }
        const float worthy = static_cast<float>(s.value);
        const __m128 worth = Splat(worthy), lost = Splat(-worthy);
        // Each lane takes the platform or is knocked by it, by its own value.
        auto weigh = [&](auto crossing, auto takenEverywhere) {
            for (int i = firstQuad; i < endQuad; i += 4) {
                const __m128 d = distance(i, crossing);
                __m128 v = _mm_load_ps(value + i);
                __m128 takes = _mm_castsi128_ps(_mm_set1_epi32(-1));
                if constexpr (!decltype(takenEverywhere)::value) takes = _mm_cmple_ps(worth, v);
                const __m128 take = _mm_and_ps(takes, _mm_cmplt_ps(d, Splat(kTakeEdge)));
                const __m128 knock = _mm_andnot_ps(takes, _mm_cmplt_ps(d, Splat(kThreatEdge)));
                const int takeBits = _mm_movemask_ps(take), knockBits = _mm_movemask_ps(knock);
                if ((takeBits | knockBits) == 0) continue;
                __m128 sc = _mm_load_ps(score + i);
                // Adding y is subtracting -y, and subtracting a masked-off +0
                // leaves every number as it was, -0 included.
                if (takeBits != 0) {
                    const __m128 hit =
                        Clamp01(_mm_div_ps(_mm_sub_ps(Splat(kTakeEdge), d), Splat(2.0f * 0.3f)));
                    sc = _mm_sub_ps(sc, _mm_and_ps(take, _mm_mul_ps(_mm_mul_ps(hit, weight), lost)));
                    v = _mm_sub_ps(v, _mm_and_ps(take, _mm_mul_ps(hit, lost)));
                }
                if (knockBits != 0) {
                    const __m128 hit =
                        Clamp01(_mm_div_ps(_mm_sub_ps(Splat(kThreatEdge), d), Splat(2.0f * 0.4f)));
                    const __m128 cost = Select(_mm_cmple_ps(v, Splat(kDefeatCost)), Splat(5000.0f),
                                               _mm_max_ps(v, Splat(60.0f)));
                    sc = _mm_sub_ps(sc, _mm_and_ps(knock, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(hit, weight), later), cost)));
                    v = _mm_sub_ps(v, _mm_and_ps(knock, _mm_mul_ps(hit, Splat(kDefeatCost))));
                }
                _mm_store_ps(score + i, sc);
                _mm_store_ps(value + i, v);
            }
        };
        if (taken)
            crossed ? weigh(std::true_type{}, std::true_type{}) : weigh(std::false_type{}, std::true_type{});
        else
            crossed ? weigh(std::true_type{}, std::false_type{}) : weigh(std::false_type{}, std::false_type{});
    }

    // The first lane with the highest score: every score is a number here,
    // so that is the first lane equal to the highest of them all.
    for (int i = kLanes + 1; i < kLaneSlots; ++i) score[i] = score[kLanes];
    __m128 top = _mm_load_ps(score);
    for (int i = 4; i < kLaneSlots; i += 4) top = _mm_max_ps(top, _mm_load_ps(score + i));
    top = _mm_max_ps(top, _mm_shuffle_ps(top, top, _MM_SHUFFLE(1, 0, 3, 2)));
    top = _mm_max_ps(top, _mm_shuffle_ps(top, top, _MM_SHUFFLE(2, 3, 0, 1)));
    for (int i = 0; i < kLaneSlots; i += 4)
        if (const int hits = _mm_movemask_ps(_mm_cmpeq_ps(_mm_load_ps(score + i), top)); hits != 0)
            return lane[i + __builtin_ctz(static_cast<unsigned>(hits))];
    return g.hereX;
}
#else
float BestLane(const TrackGlance& glance) { return BestLaneOneByOne(glance); }
#endif

AutoPlayer::AutoPlayer(rt::World& world, Style style, uint64_t seed)
    : world_(world), style_(style), random_(seed ^ 0x9e3779b97f4a7c15ull) {}

void AutoPlayer::LookAround() {
    // A level's things stay for as long as the level; a new scene (the next
    // level or a retry) has destroyed them all, the squad among them.
    if (view_.runner) return;
    // One walk over the scene, in its own order, for everything looked for.
    // Whether a component is one of them depends on its concrete type alone:
    // the casts are asked once per type and remembered by its type_info.
    enum : uint8_t { kRunner = 1, kPlatform = 2, kObstacle = 4, kStick = 8, kButton = 16, kHud = 32, kArena = 64,
                     kHelicopter = 128 };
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
            !IsPlatformTag(other->gameObject().tag()) || other->levelValue < 0) {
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
        const int value = careful ? other->levelValue : static_cast<int>(std::lround(other->levelValue * misread_));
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
    const float bestLane = BestLane(glance);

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
    for (const rt::Ref<rt::Joystick>& j : view_.sticks)
        if (j && Shown(*j)) stick = j.get();
    // No stick on the screen, no arena: the questions below are only asked in one.
    rt::Ref<BattlePlatform> mine =
        stick != nullptr ? EventManager::GetPlayerBattlePlatform.Ask() : rt::Ref<BattlePlatform>();
    std::vector<rt::Ref<BattlePlatform>>* enemies =
        stick != nullptr ? EventManager::GetEnemyBattlePlatforms.Ask() : nullptr;
    if (stick == nullptr || !mine || !Shown(*mine) || !mine->isAlive || enemies == nullptr) {
        arenaFrames_ = 0;
        if (grip_ == Grip::Joystick) Release();
        return false;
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
        rivals.push_back({there, d, odds, myTime + d / 7.0f, e->isFighting && !mine->isFighting});
    }
    ++arenaFrames_;
    // A helicopter waiting by the arena is the special attack: call it in at
    // once, so its fly-in ends while all the rivals still stand.
    if (view_.helicopter && Shown(*view_.helicopter) && !view_.helicopter->Used) strike_ = true;
    auto nearThreat = [&](const Rival& r) {
        for (const Rival& t : rivals)
            if (t.odds >= 1.0f && glm::length(t.at - r.at) < 7.0f) return true;
        return false;
    };
    // The quickest kill among the duels we would win (a careful player leaves
    // alone those a stronger rival is about to fight); failing that, the best
    // of the duels left, once waiting for the rivals to wear each other down
    // has stopped paying.
    const Rival* prey = nullptr;
    for (const Rival& r : rivals)
        if (r.odds < kSafeOdds && !(careful && nearThreat(r)) && (prey == nullptr || r.cost < prey->cost)) prey = &r;
    // A strong rival caught in an exchange with someone else takes fire from
    // two sides once we join in: the moment for a careful player to strike.
    if (careful)
        for (const Rival& r : rivals)
            if (r.odds >= 1.0f && r.busy && r.distance < kStrikeDistance && (prey == nullptr || prey->odds < 1.0f))
                prey = &r;
    const bool waiting = careful && rivals.size() > 1 && arenaFrames_ < kPatienceFrames;
    if (prey == nullptr && !waiting)
        for (const Rival& r : rivals)
            if (prey == nullptr || r.odds < prey->odds) prey = &r;
    glm::vec3 heading(0.0f);
    if (prey != nullptr && prey->distance > 1e-3f) heading += (prey->at - here) / prey->distance;
    const float wary = careful ? 12.0f : 6.0f;
    for (const Rival& r : rivals) {
        if (&r == prey || r.odds < 1.0f || r.distance > wary) continue;
        // Keep clear of duels we would lose.
        heading += (here - r.at) / std::max(r.distance * r.distance, 0.25f) * 12.0f;
    }
    if (careful) {
        // Walls stop a retreat: lean back towards the middle near them.
        const glm::vec3 middle = view_.arena ? view_.arena->transform().position() : here;
        glm::vec3 inward = middle - here;
        inward.y = 0.0f;
        const float off = std::max(std::fabs(inward.x), std::fabs(inward.z));
        if (off > 8.0f && glm::length(inward) > 1e-3f) heading += glm::normalize(inward) * (off - 8.0f) * 0.5f;
    }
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

#pragma once
// The pooled record behind every tween and sequence (internal to runtime/tween:
// game code uses TweenHandle, SequenceHandle and the rt::tween functions).
#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "runtime/core/inline_vector.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/tween/ease.hpp"
#include "runtime/tween/tween_callback.hpp"

namespace rt {

class Component;
class GameObject;
class Transform;

// Names one record; a stale id (its tween ended, its slot reused) finds nothing.
struct TweenId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    friend bool operator==(const TweenId&, const TweenId&) = default;
};

namespace detail {

inline constexpr uint32_t kNoRecord = UINT32_MAX;

enum class TweenKind : uint8_t {
    Move,           // world position
    MoveLocal,      // local position
    MoveAxis,       // one axis of the world position
    MoveLocalAxis,  // one axis of the local position
    Jump,           // world position with `jumps` parabolic hops of height `power`
    Scale,          // local scale
    ScaleAxis,      // one axis of the local scale
    RotateLocal,    // local rotation, shortest way
    Float,          // a float read and written through get/set
    Value,          // from -> to, handed to onValue
    Sequence,
};

enum class TweenState : uint8_t { Free, Alive, Killed, Completed };

// How a step was placed when the sequence was built; laid out at its first update.
enum class Placement : uint8_t { Append, Join, Insert, Interval };

struct SequenceItem {
    Placement placement = Placement::Append;
    float at = 0;                // Insert: the time given; Interval: its length
    float start = 0;             // laid out
    uint32_t child = kNoRecord;  // a tween or sequence; kNoRecord for a callback or an interval
    TweenCallback callback;
    bool done = false;  // this pass: callback fired, or child finished
};

inline constexpr std::size_t kInlineSequenceItems = 4;

// Line-aligned, with what every update of a running tween reads first.
struct alignas(64) TweenRecord {
    // Hot: read by every update.
    uint32_t generation = 1;
    TweenState state = TweenState::Free;
    TweenKind kind = TweenKind::Value;
    bool fresh = false;    // created, not yet advanced: the first step advances it by 0
    bool started = false;  // start values read in the current pass
    bool laidOut = false;  // sequence: steps placed; no more building
    uint8_t axis = 0;
    Ease ease = tween::kDefaultEase;
    bool linkedObject = false;
    bool linkedComponent = false;
    bool updates = false;  // onUpdate is set (known without reaching it)
    uint32_t parent = kNoRecord;
    int loops = 1;  // -1: forever
    float delay = 0;
    float duration = 0;              // of one pass (a sequence's is laid out)
    double inverseDuration = 0;      // set when it starts
    double elapsed = 0;              // top-level records only
    Transform* transform = nullptr;  // valid while `object` is alive
    Ref<GameObject> object;          // transform tweens and links to an object
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    std::function<void(float)> onValue;

    // Warm: read by some kinds, or by tweens with callbacks.
    float power = 0;
    int jumps = 1;
    int passesDone = 0;
    TweenCallback onUpdate;

    // Cold: set up once, read on start, completion or stop.
    glm::quat rotationFrom{1, 0, 0, 0};
    glm::quat rotationTo{1, 0, 0, 0};
    const void* target = nullptr;  // what Kill(target) finds it by
    int id = 0;                    // narrows Kill(target, id)
    bool hasId = false;
    Ref<Component> component;  // links to a component
    std::function<float()> get;
    std::function<void(float)> set;
    TweenCallback onComplete;
    // Inline: the usual sequence has a handful of steps.
    InlineVector<SequenceItem, kInlineSequenceItems> items;
};

}  // namespace detail
}  // namespace rt

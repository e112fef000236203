#pragma once
// Easing curves: how a tween's progress (0 at its start, 1 at its end) maps to
// the share of the way its value has gone. Every curve gives 0 at 0 and 1 at 1;
// OutBack overshoots past 1 on the way.
#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt {

enum class Ease : unsigned char {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
};

// The curve at progress t, for t in [0, 1] (or NaN) already.
inline float EvaluateWithin(Ease ease, float t) {
    constexpr float kPi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InSine: return t >= 1.0f ? 1.0f : 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return t >= 1.0f ? 1.0f : std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return t >= 1.0f ? 1.0f : 0.5f * (1.0f - std::cos(t * kPi));
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1.0f;
            if (t >= 1.0f) return 1.0f;
            float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// The curve at progress t; t is clamped to [0, 1].
inline float Evaluate(Ease ease, float t) { return EvaluateWithin(ease, std::clamp(t, 0.0f, 1.0f)); }

// Name of the curve ("Linear", "InOutQuad", ...), for messages and tools.
const char* EaseName(Ease ease);

namespace tween {

// THE project-wide default easing: every tween that names no curve uses it.
// This is the one place it is set. OutQuad starts fast and settles softly,
// which reads well for moves, pops, fades and counters alike.
// A sequence as a whole is linear unless it names a curve (its steps keep
// their own curves), so intervals and callbacks inside it land on time.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

}  // namespace tween
}  // namespace rt

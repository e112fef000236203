#pragma once
// Easing curves: how a tween's progress (0 at its start, 1 at its end) maps to
// the share of the way its value has gone. Every curve gives 0 at 0 and 1 at 1;
// OutBack overshoots past 1 on the way.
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

// The curve at progress t; t is clamped to [0, 1].
float Evaluate(Ease ease, float t);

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

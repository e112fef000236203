#pragma once
// Handles to tweens and sequences. A handle is a slot number and a generation:
// cheap to copy, safe to keep after its tween ended (every call then does
// nothing and IsActive() is false). A handle must not outlive its World.
//
//   rt::tween::MoveZ(transform, 4.0f, 0.25f).SetEase(rt::Ease::Linear).OnComplete([this] { Land(); });
//   rt::tween::Sequence(world())
//       .Append(rt::tween::Scale(t, 1.3f, 0.15f))
//       .Append(rt::tween::Scale(t, 1.0f, 0.15f))
//       .SetEase(rt::Ease::InQuad);
#include <functional>

#include "runtime/tween/ease.hpp"
#include "runtime/tween/tween_callback.hpp"
#include "runtime/tween/tween_record.hpp"

namespace rt {

class Component;
class GameObject;
class TweenSystem;

namespace detail {
void HandleSetEase(TweenSystem* s, TweenId id, Ease ease);
void HandleSetDelay(TweenSystem* s, TweenId id, float seconds);
void HandleSetLoops(TweenSystem* s, TweenId id, int loops);
void HandleSetId(TweenSystem* s, TweenId id, int value);
void HandleSetTarget(TweenSystem* s, TweenId id, const void* target);
void HandleSetLink(TweenSystem* s, TweenId id, GameObject& object);
void HandleSetLink(TweenSystem* s, TweenId id, Component& component);
void HandleOnUpdate(TweenSystem* s, TweenId id, TweenCallback fn);
void HandleOnComplete(TweenSystem* s, TweenId id, TweenCallback fn);
bool HandleIsActive(const TweenSystem* s, TweenId id);
void HandleKill(TweenSystem* s, TweenId id);
float HandleDuration(TweenSystem* s, TweenId id);
}  // namespace detail

template <class Self>
class TweenHandleBase {
  public:
    TweenHandleBase() = default;
    TweenHandleBase(TweenSystem* system, TweenId id) : system_(system), id_(id) {}

    // The curve (tweens default to tween::kDefaultEase; a sequence as a whole to Linear).
    Self& SetEase(Ease ease) { return Do(detail::HandleSetEase, ease); }
    // Waits this long (scaled seconds) before it starts; inside a sequence the
    // delay is part of the step.
    Self& SetDelay(float seconds) { return Do(detail::HandleSetDelay, seconds); }
    // Plays this many passes; -1 plays forever. Each pass restarts from the
    // beginning: a tween replays from the start value it read first, a sequence
    // reads its steps' start values afresh, so a loop goes on from where the
    // objects stand. A step inside a sequence cannot loop forever (one pass).
    Self& SetLoops(int loops) { return Do(detail::HandleSetLoops, loops); }
    // An id that Kill(target, id) can single out.
    Self& SetId(int value) { return Do(detail::HandleSetId, value); }
    // What Kill(target) finds this tween by (transform tweens: their Transform;
    // float tweens: the target they were made for; others: none until set).
    Self& SetTarget(const void* target) { return Do(detail::HandleSetTarget, target); }
    // Stops the tween (without completing) once that object / component is destroyed.
    Self& SetLink(GameObject& object) { return DoRef(object); }
    Self& SetLink(Component& component) { return DoRef(component); }
    // Runs after every update of the tween (each frame while it plays).
    Self& OnUpdate(TweenCallback fn) { return Do(detail::HandleOnUpdate, std::move(fn)); }
    // Runs once when the tween finishes its last loop; never when it is stopped.
    // Several calls add callbacks that run in the order given.
    Self& OnComplete(TweenCallback fn) { return Do(detail::HandleOnComplete, std::move(fn)); }

    bool IsActive() const { return detail::HandleIsActive(system_, id_); }
    // Stops it without completing (no completion callback).
    void Kill() { detail::HandleKill(system_, id_); }
    // Delay + duration x loops in seconds; -1 when it loops forever; 0 when ended.
    float Duration() const { return detail::HandleDuration(system_, id_); }

    TweenSystem* system() const { return system_; }
    TweenId id() const { return id_; }

  protected:
    template <class F, class A>
    Self& Do(F f, A&& arg) {
        if (system_ != nullptr) f(system_, id_, std::forward<A>(arg));
        return static_cast<Self&>(*this);
    }
    template <class T>
    Self& DoRef(T& target) {
        if (system_ != nullptr) detail::HandleSetLink(system_, id_, target);
        return static_cast<Self&>(*this);
    }

    TweenSystem* system_ = nullptr;
    TweenId id_;
};

class TweenHandle : public TweenHandleBase<TweenHandle> {
  public:
    using TweenHandleBase::TweenHandleBase;
};

// A timeline of steps (tweens, nested sequences, callbacks, intervals). Build it
// right after creating it, in the same frame: steps cannot be added once it has
// started. A tween added as a step no longer runs on its own.
class SequenceHandle : public TweenHandleBase<SequenceHandle> {
  public:
    using TweenHandleBase::TweenHandleBase;

    // At the current end of the sequence.
    template <class T>
    SequenceHandle& Append(const TweenHandleBase<T>& step) {
        return Add(step, detail::Placement::Append, 0);
    }
    // At the start of the step appended, joined or inserted last.
    template <class T>
    SequenceHandle& Join(const TweenHandleBase<T>& step) {
        return Add(step, detail::Placement::Join, 0);
    }
    // At `time` seconds from the sequence's start; overlaps freely.
    template <class T>
    SequenceHandle& Insert(float time, const TweenHandleBase<T>& step) {
        return Add(step, detail::Placement::Insert, time);
    }
    // Moves the end of the sequence `seconds` later.
    SequenceHandle& AppendInterval(float seconds);
    // A callback at the current end / at `time` seconds. Within one update the
    // timeline is walked in start-time order (ties in the order added), so a
    // callback runs after the steps that started before it, which have by then
    // reached its time.
    SequenceHandle& AppendCallback(TweenCallback fn);
    SequenceHandle& InsertCallback(float time, TweenCallback fn);

    operator TweenHandle() const { return TweenHandle(system_, id_); }

  private:
    template <class T>
    SequenceHandle& Add(const TweenHandleBase<T>& step, detail::Placement placement, float at) {
        return AddStep(step.system(), step.id(), placement, at);
    }
    SequenceHandle& AddStep(TweenSystem* stepSystem, TweenId step, detail::Placement placement, float at);
};

}  // namespace rt

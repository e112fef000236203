#pragma once
// Plays an animation controller asset (runtime/animation/animator_controller.hpp)
// on its object: parameter values, the current state of each layer and its
// time, transitions, events and state hooks. Registered as "Animator"; its
// scene fields are `controller` (the asset name under content/animation/) and
// the component's `enabled` flag.
//
// Each frame's animation step (after the tweens) advances every active and
// enabled Animator: per layer, in layer order, the state's time grows by the
// scaled frame time, the events it passes fire, then the first transition whose
// conditions hold (any-state ones first) leaves the state: exit hooks, enter
// hooks, and the new state's events at time 0. At most one transition per
// layer per step. Triggers used by a transition that fired are cleared at the
// end of the step, so every layer sees a trigger set before the step.
//
// Events call the operation they name (Component::CallOperation, with the
// event's integer argument where the operation takes one; 0 when the event
// gives none) on every component of this object (or of the ancestor the
// event's "up" names) whose type declares it. Events
// of a layer whose weight is 0 pass without calling anything (as in common
// engines: a layer that does not show does not speak); hooks run on every layer.
//
// An Animator with nothing pending sleeps: while its layers would only add
// time (no event, end of a looping pass, exit time or parameter change comes
// before a known step), the AnimationSystem leaves it out of the step. Waking
// (at that step, on a parameter change, a new controller, a new frame time),
// or a read of its time, adds the steps it slept through one by one, so a
// state's time is always the same sum of frame times. Change `controller`
// through SetController: a write to the field is seen at the next call.
//
// A disabled Animator does not advance; its parameters can still be set and
// keep their values. When its object is deactivated the Animator starts over
// on reactivation: default states (entered again), default parameter values
// and the controller's layer weights, the way a model that is shown again
// starts its animation afresh (soldiers swap models this way).
//
// Unknown parameter names and layer indices are warned about once per Animator
// and name, never fatal. With no controller, or a missing or damaged one, the
// Animator is in no state and every call does nothing (the load warned once).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/animation/animator_controller.hpp"
#include "runtime/core/component.hpp"

namespace rt {

template <class T>
class Declaration;

class Animator : public Component {
  public:
    std::string controller;  // asset name in content/animation (without ".json")

    static void Declare(Declaration<Animator>& d);

    // Switches to another controller asset (starting over in its default states).
    void SetController(std::string name);
    // The loaded controller when it is valid, else nullptr.
    const AnimatorController* asset();

    // Parameters -------------------------------------------------------------
    // A trigger stays set until a transition that uses it fires (or ResetTrigger).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name);
    bool HasParameter(std::string_view name);

    // Layers -----------------------------------------------------------------
    int layerCount();
    void SetLayerWeight(int layer, float weight);  // clamped to [0, 1]
    float GetLayerWeight(int layer);

    // Current state, read by the desktop front end to pose its models --------
    // Empty when the layer is in no state.
    const std::string& CurrentStateName(int layer);
    bool IsInState(int layer, std::string_view state);
    // Share of the current pass of the state's clip, in [0, 1] (a clip that
    // does not loop stays at 1 once played through).
    float NormalizedTime(int layer);
    // Seconds since the state was entered (all passes).
    float StateTime(int layer);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AnimationSystem;

    struct LayerRun {
        double time = 0;      // in the state, all passes
        double passTime = 0;  // in the current pass
        // After a scan that found no transition: the parameter version it saw
        // and the first exit time still ahead. Until either moves on, no
        // transition of this state can hold, so the scan is skipped.
        uint64_t quietVersion = 0;
        double quietUntil = 0;
        int state = -1;
        size_t nextEvent = 0;  // first event of the current pass not yet passed
        float weight = 1;
        bool pendingEnter = false;
    };

    bool Ready();  // loads the named controller when needed; true when valid
    void Load();
    void StartOver();
    int Parameter(std::string_view name, AnimatorParameterType type, const char* call);
    bool CheckLayer(int layer);
    void WarnOnce(const std::string& key, const std::string& text);
    bool Live(uint64_t epoch) const;
    void SetValue(int parameter, bool value);
    double FirstExitAhead(const AnimatorLayer& layer, const LayerRun& run) const;
    const AnimatorTransition* Pick(const AnimatorLayer& layer, const LayerRun& run) const;
    bool Holds(const AnimatorTransition& t, const AnimatorState& state, const LayerRun& run) const;
    void Advance(float dt);  // one animation step (AnimationSystem)
    // Each returns false when the animator stopped (went inactive, was disabled
    // or switched controller) during the calls it made.
    bool StepLayer(int layer, float dt, uint64_t epoch);
    bool Enter(int layer, uint64_t epoch);
    bool PassEvents(int layer, uint64_t epoch);
    static bool EventDue(const AnimatorLayer& layer, const LayerRun& run);
    bool CallHooks(int layer, int state, bool enter, uint64_t epoch);
    void CallEvent(const AnimationEvent& event, const AnimatorState& state);
    // Sleeping (AnimationSystem): how many of the coming steps of `step` only
    // add time (at most `most`), and adding the time of `count` such steps.
    uint64_t QuietSteps(double step, uint64_t most) const;
    void AddSteps(uint64_t count, double step);
    void WakeUp();   // something changed: step again from its next turn on
    void CatchUp();  // its time is read: add the steps slept through so far

    std::shared_ptr<const AnimatorController> asset_;
    std::string loadedName_;
    bool loaded_ = false;
    bool startOverOnEnable_ = false;
    uint64_t epoch_ = 0;  // bumped when the run starts over; stale loops stop
    std::vector<uint8_t> values_;
    uint64_t valuesVersion_ = 1;  // bumped whenever a value changes; 0 never matches
    std::vector<uint8_t> consumed_;
    bool anyConsumed_ = false;
    std::vector<LayerRun> layers_;
    // Kept by the AnimationSystem: this animator's place in the step, and
    // while it sleeps, the last step its layers' time includes.
    uint64_t order_ = 0;
    uint64_t settledStep_ = 0;
    bool asleep_ = false;
    std::vector<std::string> warned_;
};

}  // namespace rt

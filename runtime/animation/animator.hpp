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
// A disabled Animator does not advance; its parameters can still be set and
// keep their values. When its object is deactivated the Animator starts over
// on reactivation: default states (entered again), default parameter values
// and the controller's layer weights, the way a model that is shown again
// starts its animation afresh (soldiers swap models this way).
//
// Unknown parameter names and layer indices are warned about once per Animator
// and name, never fatal. With no controller, or a missing or damaged one, the
// Animator is in no state and every call does nothing (the load warned once).
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/animation/animator_controller.hpp"
#include "runtime/animation/same_name.hpp"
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

    // Frame loop (AnimationSystem) ---------------------------------------------
    void Advance(float dt);
    // The step Advance would take when it only adds time to a coast checked
    // ahead, without the call: true when taken, false when Advance must run.
    bool Coast(float dt) {
        // A planned coast implies a loaded, valid controller (a new one ends it).
        if (coastLeft_ == 0 || valuesVersion_ != coastVersion_ || !loaded_ || !SameName(loadedName_, controller) ||
            std::bit_cast<uint64_t>(static_cast<double>(dt)) != std::bit_cast<uint64_t>(coastStep_) ||
            !isActiveAndEnabled())
            return false;
        --coastLeft_;
        ++coastOwed_;
        return true;
    }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct LayerRun {
        // Read by every step (kept together at the front).
        double time = 0;      // in the state, all passes
        double passTime = 0;  // in the current pass
        // Set after a step that ended normally: while the pass time stays at or
        // below `coastPass` (short of the next event of the pass, or of the end
        // of a looping pass), the time at or below `coastTime` (short of
        // `quietUntil`) and the scan stays quiet, a step only adds time. NaN
        // (nothing passes) when the next step must be a full one.
        double coastPass = std::numeric_limits<double>::quiet_NaN();
        double coastTime = std::numeric_limits<double>::quiet_NaN();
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
    void AdvanceLayers(double step);
    // Each returns false when the animator stopped (went inactive, was disabled
    // or switched controller) during the calls it made.
    bool AdvanceLayer(int layer, float dt, uint64_t epoch);
    bool StepLayer(int layer, float dt, uint64_t epoch);
    static double PassWake(const AnimatorLayer& layer, const LayerRun& run);
    void PlanCoast(double step);
    void PayCoast();
    bool Enter(int layer, uint64_t epoch);
    bool PassEvents(int layer, uint64_t epoch);
    static bool EventDue(const AnimatorLayer& layer, const LayerRun& run);
    bool CallHooks(int layer, int state, bool enter, uint64_t epoch);
    void CallEvent(const AnimationEvent& event, const AnimatorState& state);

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
    // When every layer coasts: the next `coastLeft_` steps of exactly
    // `coastStep_`, while the parameters stay at `coastVersion_`, only add
    // time (checked ahead with the very sums those steps make). The additions
    // of the `coastOwed_` steps taken so far are made, in order, before anything
    // reads or moves a layer's time.
    double coastStep_ = 0;
    double lastStep_ = -1;  // of the last full step
    uint64_t coastVersion_ = 0;
    uint32_t coastLeft_ = 0;
    uint32_t coastOwed_ = 0;
    std::vector<std::string> warned_;
};

}  // namespace rt

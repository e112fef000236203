/*
 * Plays an animation controller as one state machine per layer: a step adds time, calls the events
 * passed, then takes at most one transition with its exit and enter hooks. The shared asset is
 * only read; LayerRun, values_ and consumed_ hold this component's progress. Parameter and layer
 * calls go through Ready, which loads the controller when its name has changed. Events and hooks
 * may disable or restart the animator, so a step compares epoch_ after them and gives up if it
 * moved. valuesVersion_ and quietUntil spare needless transition searches and tell AnimationSystem
 * how long the animator can sleep.
 */
#include "runtime/animation/animator.hpp"
#include "runtime/platform/log.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/animation/animation_system.hpp"
#include "runtime/animation/state_hook.hpp"
#include "runtime/core/world.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

namespace {

// Summed frame times can end a hair short of a threshold, so 0.9999995 already counts as having
// reached 1.0. Stepping and sleep counting must share this slack, or a sleeper would wake on a
// different step from the one that has work.
constexpr double kTimeSlack = 1e-6;
constexpr int kMaxPassesPerStep = 64;

// How many more steps of `step` keep `x + kTimeSlack < limit` (at most
// `most`), counted with the very sums and comparisons StepLayer makes.
uint64_t StepsShort(double x, double limit, double step, uint64_t most) {
    if (limit == std::numeric_limits<double>::infinity()) return most;
    uint64_t n = 0;
    for (; n < most; ++n) {
        // From 0 with step 0.25 and limit 1, the sums 0.25, 0.5 and 0.75 stay short and 1.0 does
        // not, so the result is 3. A division could round differently from the additions made in
        // stepping.
        x += step;
        if (!(x + kTimeSlack < limit)) break;
    }
    return n;
}

// Callers get a reference, so the empty name needs static storage.
const std::string& NoState() {
    static const std::string empty;
    return empty;
}

}  // namespace

void Animator::Declare(Declaration<Animator>& d) { d.Field("controller", &Animator::controller); }

// Loading -------------------------------------------------------------------

bool Animator::Ready() {
    // The controller field can also be written directly, without SetController; comparing names
    // finds that on the next call. loaded_ tells "never loaded" from an empty name.
    if (!loaded_ || loadedName_ != controller) Load();
    return asset_ != nullptr && asset_->valid;
}

void Animator::Load() {
    // Set before the outcome is known: a controller that fails to load is not tried again on every
    // call, only when the name changes or SetController is called.
    loaded_ = true;
    loadedName_ = controller;
    asset_ = controller.empty() ? nullptr : LoadAnimatorController(world(), controller);
    StartOver();
}

// Loads and starts over even when the name is the same, unlike a plain write to the field.
void Animator::SetController(std::string name) {
    controller = std::move(name);
    Load();
}

const AnimatorController* Animator::asset() { return Ready() ? asset_.get() : nullptr; }

void Animator::StartOver() {
    // Must come before the layers are cleared: waking adds the slept time to the old runs, and
    // done later it would land on the fresh ones.
    WakeUp();
    // Tells a step, event or hook call still in progress that its LayerRun is about to be
    // destroyed.
    ++epoch_;
    ++valuesVersion_;
    values_.clear();
    consumed_.clear();
    anyConsumed_ = false;
    layers_.clear();
    startOverOnEnable_ = false;
    if (asset_ == nullptr || !asset_->valid) return;
    for (const AnimatorParameter& p : asset_->parameters)
        values_.push_back(p.type == AnimatorParameterType::Flag && p.defaultValue ? 1 : 0);
    // Runs parallel to values_, both indexed like the asset's parameters. Triggers start unset
    // whatever default the asset gives; only flags take theirs.
    consumed_.assign(values_.size(), 0);
    for (const AnimatorLayer& layer : asset_->layers) {
        LayerRun run;
        run.state = layer.states.empty() ? -1 : layer.defaultState;
        run.weight = layer.weight;
        // The enter hooks and the events at time 0 wait for the first step, so loading a
        // controller calls no other component.
        run.pendingEnter = run.state >= 0;
        layers_.push_back(run);
    }
}

// Lifecycle -----------------------------------------------------------------

void Animator::Awake() { Ready(); }

void Animator::OnEnable() {
    Ready();
    // If Ready has just loaded the controller, it has already started over and cleared this flag,
    // so it does not happen twice.
    if (startOverOnEnable_) StartOver();
    world().System<AnimationSystem>().Add(*this);
}

void Animator::OnDisable() {
    // FindSystem may return null, and then there is nothing to leave. Remove also adds any slept
    // time, so an animator that is merely disabled goes on later from where it stood.
    if (auto* system = world().FindSystem<AnimationSystem>()) system->Remove(*this);
    // Deactivated with its object (not just disabled): start over when shown again.
    if (!gameObject().activeInHierarchy()) startOverOnEnable_ = true;
}

// Warnings ------------------------------------------------------------------

void Animator::WarnOnce(const std::string& key, const std::string& text) {
    // Calls that repeat every frame log once per key. The key's prefix keeps different warnings
    // about the same name apart.
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    log().Warning("Animator on \"" + gameObject().Path() + "\" (controller \"" + controller + "\"): " + text);
}

// Returns an index valid for both asset_->parameters and values_, or -1 if the name is unknown or
// of the other kind. Without a usable controller it returns -1 with no warning, and the callers
// then do nothing or report false.
int Animator::Parameter(std::string_view name, AnimatorParameterType type, const char* call) {
    if (!Ready()) return -1;
    const int p = asset_->FindParameter(name);
    if (p < 0) {
        WarnOnce("p:" + std::string(name), "no parameter \"" + std::string(name) + "\" (in " + call + ")");
        return -1;
    }
    if (asset_->parameters[static_cast<size_t>(p)].type != type) {
        const bool trigger = type == AnimatorParameterType::Trigger;
        WarnOnce("t:" + std::string(name), "parameter \"" + std::string(name) + "\" is a " +
                                               (trigger ? "flag" : "trigger") + ", not a " +
                                               (trigger ? "trigger" : "flag") + " (in " + call + ")");
        return -1;
    }
    return p;
}

// A true result also means that Ready succeeded, so callers may index asset_->layers and layers_
// without further checks.
bool Animator::CheckLayer(int layer) {
    if (!Ready()) return false;
    if (layer >= 0 && static_cast<size_t>(layer) < layers_.size()) return true;
    WarnOnce("l:" + std::to_string(layer), "no layer " + std::to_string(layer) + " (the controller has " +
                                               std::to_string(layers_.size()) + ")");
    return false;
}

// Parameters ----------------------------------------------------------------

void Animator::SetTrigger(std::string_view name) {
    int p = Parameter(name, AnimatorParameterType::Trigger, "SetTrigger");
    if (p >= 0) SetValue(p, true);
}

void Animator::ResetTrigger(std::string_view name) {
    int p = Parameter(name, AnimatorParameterType::Trigger, "ResetTrigger");
    if (p >= 0) SetValue(p, false);
}

bool Animator::IsTriggerSet(std::string_view name) {
    int p = Parameter(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return p >= 0 && values_[static_cast<size_t>(p)] != 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    int p = Parameter(name, AnimatorParameterType::Flag, "SetBool");
    if (p >= 0) SetValue(p, value);
}

bool Animator::GetBool(std::string_view name) {
    int p = Parameter(name, AnimatorParameterType::Flag, "GetBool");
    return p >= 0 && values_[static_cast<size_t>(p)] != 0;
}

void Animator::SetValue(int parameter, bool value) {
    uint8_t& v = values_[static_cast<size_t>(parameter)];
    const uint8_t next = value ? 1 : 0;
    // Writing the same value every frame neither voids the layers' search results nor wakes a
    // sleeper. It also means that a trigger set twice before it is used counts once.
    if (v == next) return;
    v = next;
    // Makes each layer's remembered "no transition holds" out of date, since the answer may depend
    // on this value.
    ++valuesVersion_;
    WakeUp();
}

bool Animator::HasParameter(std::string_view name) { return Ready() && asset_->FindParameter(name) >= 0; }

// Layers --------------------------------------------------------------------

int Animator::layerCount() { return Ready() ? static_cast<int>(layers_.size()) : 0; }

void Animator::SetLayerWeight(int layer, float weight) {
    if (!CheckLayer(layer)) return;
    // The finite test comes first because clamp would let NaN through. No waking is needed: the
    // weight only decides whether events are called, and a sleeper wakes for its next event at any
    // weight.
    layers_[static_cast<size_t>(layer)].weight =
        std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

float Animator::GetLayerWeight(int layer) {
    return CheckLayer(layer) ? layers_[static_cast<size_t>(layer)].weight : 0.0f;
}

const std::string& Animator::CurrentStateName(int layer) {
    if (!CheckLayer(layer)) return NoState();
    const LayerRun& run = layers_[static_cast<size_t>(layer)];
    if (run.state < 0) return NoState();
    // The reference points into the controller asset, so a caller that keeps the name beyond a
    // change of controller needs a copy.
    return asset_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)].name;
}

bool Animator::IsInState(int layer, std::string_view state) {
    const std::string& current = CurrentStateName(layer);
    // Without the emptiness test, asking for "" on a layer in no state would return true.
    return !current.empty() && current == state;
}

float Animator::NormalizedTime(int layer) {
    if (!CheckLayer(layer)) return 0.0f;
    const LayerRun& run = layers_[static_cast<size_t>(layer)];
    if (run.state < 0) return 0.0f;
    const AnimatorState& s =
        asset_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
    // A sleeper's times lag behind until the skipped steps are added. This happens in place, so
    // `run` stays valid.
    CatchUp();
    // For a state of length 2 entered 5 ago, a looping one is 1 into its third pass and gives 0.5;
    // one that does not loop gives 2.5, clamped to 1.
    const double share = (s.loop ? run.passTime : run.time) / static_cast<double>(s.duration);
    return static_cast<float>(std::clamp(share, 0.0, 1.0));
}

float Animator::StateTime(int layer) {
    if (!CheckLayer(layer)) return 0.0f;
    CatchUp();
    return static_cast<float>(layers_[static_cast<size_t>(layer)].time);
}

// Stepping ------------------------------------------------------------------

bool Animator::Live(uint64_t epoch) const { return isActiveAndEnabled() && epoch_ == epoch; }

bool Animator::Holds(const AnimatorTransition& t, const AnimatorState& state, const LayerRun& run) const {
    // The exit time is a multiple of the duration, measured against the time since entry and not
    // within the pass. At duration 2, an exit time of 0.75 opens at 1.5, and 2.5 opens at 5,
    // during the third pass of a looping state.
    if (t.exitTime && run.time + kTimeSlack < static_cast<double>(*t.exitTime) * state.duration) return false;
    for (const AnimatorCondition& c : t.conditions) {
        if (c.parameter < 0) return false;  // undeclared: warned at load, never holds
        const bool v = values_[static_cast<size_t>(c.parameter)] != 0;
        switch (c.kind) {
            // A trigger is read like a flag here; testing does not use it up. StepLayer marks it
            // once the transition is really taken.
            case AnimatorCondition::Kind::Trigger:
            case AnimatorCondition::Kind::FlagTrue:
                if (!v) return false;
                break;
            case AnimatorCondition::Kind::FlagFalse:
                if (v) return false;
                break;
        }
    }
    return true;
}

// The first transition that holds wins, so list order is priority, and the layer's any-state list
// goes before the state's own. Null means the layer stays where it is.
const AnimatorTransition* Animator::Pick(const AnimatorLayer& layer, const LayerRun& run) const {
    const AnimatorState& state = layer.states[static_cast<size_t>(run.state)];
    for (const AnimatorTransition& t : layer.anyState) {
        // Into the current state only on a trigger: a flag would restart it every step.
        if (t.to == run.state &&
            std::none_of(t.conditions.begin(), t.conditions.end(), [](const AnimatorCondition& c) {
                return c.kind == AnimatorCondition::Kind::Trigger;
            }))
            continue;
        if (Holds(t, state, run)) return &t;
    }
    for (const AnimatorTransition& t : state.transitions)
        if (Holds(t, state, run)) return &t;
    return nullptr;
}

// Finds the next moment at which time alone could change Pick's answer. With duration 2 and exit
// times 0.25, 0.5 and 1, a run at 0.6 gets 1.0: the threshold at 0.5 is behind it and the one at
// 2.0 is later. Infinity means only a parameter change can matter.
double Animator::FirstExitAhead(const AnimatorLayer& layer, const LayerRun& run) const {
    const AnimatorState& state = layer.states[static_cast<size_t>(run.state)];
    double first = std::numeric_limits<double>::infinity();
    auto consider = [&](const AnimatorTransition& t) {
        if (!t.exitTime) return;
        // The same threshold Holds compares against.
        const double at = static_cast<double>(*t.exitTime) * state.duration;
        if (run.time + kTimeSlack < at) first = std::min(first, at);
    };
    for (const AnimatorTransition& t : layer.anyState) consider(t);
    for (const AnimatorTransition& t : state.transitions) consider(t);
    return first;
}

void Animator::CallEvent(const AnimationEvent& event, const AnimatorState& state) {
    Transform* receiver = &transform();
    // An `up` of 0 stays on this object and 1 means its parent; running out of parents leaves
    // null.
    for (int i = 0; i < event.up && receiver != nullptr; ++i) receiver = receiver->parent();
    if (receiver == nullptr) {
        WarnOnce("u:" + event.operation, "the event \"" + event.operation + "\" of state \"" + state.name +
                                             "\" goes " + std::to_string(event.up) +
                                             " parents up, above the top of the hierarchy");
        return;
    }
    GameObject& object = receiver->gameObject();
    // Every component that declares the operation is called, not just the first; the count only
    // serves the warning below.
    int receivers = 0;
    // By index: a called operation may add components (appended, then reached too).
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        if (c.destroyed()) continue;
        const OperationInfo* op = c.type().FindOperation(event.operation);
        if (op == nullptr) continue;
        ++receivers;
        if (op->takesInt) {
            c.CallOperation(event.operation, event.argument.value_or(0));
        } else {
            c.CallOperation(event.operation);
        }
    }
    if (receivers == 0)
        WarnOnce("e:" + event.operation, "no component declares the operation \"" + event.operation +
                                             "\" of an event of state \"" + state.name + "\"");
}

// False means that a hook disabled or restarted this animator, and the caller must return without
// touching its LayerRun again.
bool Animator::CallHooks(int layer, int stateIndex, bool enter, uint64_t epoch) {
    if (asset_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(stateIndex)].hooks.empty())
        return true;
    // The asset stays alive through the calls: it is shared and cached by the content library.
    std::shared_ptr<const AnimatorController> keep = asset_;
    const AnimatorState& state =
        keep->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(stateIndex)];
    GameObject& object = gameObject();
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component& comp = *object.components()[i];
        if (comp.destroyed() || !comp.isActiveAndEnabled()) continue;
        auto* hook = ComponentCast<StateHook>(&comp);
        if (hook == nullptr) continue;
        // A state names the hook types it wants, so hooks meant for other states on the same
        // object are passed over.
        if (std::find(state.hooks.begin(), state.hooks.end(), comp.type().name) == state.hooks.end())
            continue;
        if (enter) {
            hook->OnStateEnter(*this, state.name, layer);
        } else {
            hook->OnStateExit(*this, state.name, layer);
        }
    }
    // Checked after the loop, so the remaining hooks still get their call when one of them
    // restarts the animator.
    return Live(epoch);
}

// Looks only at the event at nextEvent, which relies on the list being in ascending time order: an
// early event placed after a late one would wait for it.
bool Animator::EventDue(const AnimatorLayer& layer, const LayerRun& run) {
    const AnimatorState& state = layer.states[static_cast<size_t>(run.state)];
    return run.nextEvent < state.events.size() &&
           static_cast<double>(state.events[run.nextEvent].time) <= run.passTime + kTimeSlack;
}

bool Animator::PassEvents(int layer, uint64_t epoch) {
    // Nothing due: no need to hold on to the asset.
    if (!EventDue(asset_->layers[static_cast<size_t>(layer)], layers_[static_cast<size_t>(layer)]))
        return true;
    std::shared_ptr<const AnimatorController> keep = asset_;
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    const AnimatorState& state =
        keep->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
    while (run.nextEvent < state.events.size() &&
           static_cast<double>(state.events[run.nextEvent].time) <= run.passTime + kTimeSlack) {
        // Moved on before the call, because `run` may be gone afterwards and the event must not
        // come twice.
        const AnimationEvent& event = state.events[run.nextEvent++];
        // At zero weight events are used up silently; raising the weight later does not bring them
        // back.
        if (run.weight <= 0.0f) continue;
        CallEvent(event, state);
        // `run` is only touched again while this animator has not started over.
        if (!Live(epoch)) return false;
    }
    return true;
}

bool Animator::Enter(int layer, uint64_t epoch) {
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    run.time = 0;
    run.passTime = 0;
    run.nextEvent = 0;
    run.pendingEnter = false;
    // The former state's search result must not carry over, or the new state's transitions could
    // go unchecked.
    run.quietVersion = 0;
    if (!CallHooks(layer, run.state, true, epoch)) return false;
    return PassEvents(layer, epoch);  // events at time 0
}

void Animator::Advance(float dt) {
    if (!Ready() || !isActiveAndEnabled()) return;
    const uint64_t epoch = epoch_;
    // The layers stay put: only starting over replaces them, and that ends the loop.
    for (size_t l = 0, n = layers_.size(); l < n; ++l)
        if (!StepLayer(static_cast<int>(l), dt, epoch)) break;
    if (epoch_ != epoch) return;  // started over meanwhile: nothing to clear
    // Triggers used by fired transitions are cleared once every layer has seen them.
    if (anyConsumed_) {
        anyConsumed_ = false;
        for (size_t p = 0; p < consumed_.size(); ++p) {
            // The trigger kept its value throughout the step, so several layers can fire on the
            // same one. If a hook sets it again within that step, it is cleared here all the same.
            if (consumed_[p]) SetValue(static_cast<int>(p), false);
            consumed_[p] = 0;
        }
    }
}

bool Animator::StepLayer(int layer, float dt, uint64_t epoch) {
    const AnimatorLayer& def = asset_->layers[static_cast<size_t>(layer)];
    LayerRun* run = &layers_[static_cast<size_t>(layer)];
    if (run->state < 0) return true;

    if (run->pendingEnter) {
        // The entering step adds no time, so the state starts at exactly 0. It goes on to the
        // transition search, so the state can be left in this very step.
        if (!Enter(layer, epoch)) return false;
    } else {
        const AnimatorState& state = def.states[static_cast<size_t>(run->state)];
        const double d = state.duration;
        run->time += dt;
        run->passTime += dt;
        if (state.loop) {
            // With duration 1, a run at 0.9 and a step of 0.3 reach 1.2: the events up to 1 are
            // called, then the new pass starts at 0.2 and the check after the loop calls its
            // events up to there. Ending a pass within the slack would carry a tiny negative time,
            // hence the max with 0.
            for (int wraps = 0; run->passTime + kTimeSlack >= d; ++wraps) {
                // A long step over a very short state would loop for too long. With duration 0.01
                // and a step of 1, 64 passes get their events and the other whole passes are
                // skipped. nextEvent is already 0 here, so events within the remainder still come.
                if (wraps >= kMaxPassesPerStep) {
                    run->passTime = std::fmod(run->passTime, d);
                    break;
                }
                // The rest of this pass's events (up to its end), then a new pass.
                const double carried = std::max(0.0, run->passTime - d);
                run->passTime = d;
                if (EventDue(def, *run) && !PassEvents(layer, epoch)) return false;
                run->passTime = carried;
                run->nextEvent = 0;
            }
        }
        if (EventDue(def, *run) && !PassEvents(layer, epoch)) return false;
    }

    // Whether a transition holds depends only on the parameter values and on
    // which exit times the state's time has passed.
    if (run->quietVersion == valuesVersion_ && run->time + kTimeSlack < run->quietUntil) return true;
    const AnimatorTransition* t = Pick(def, *run);
    if (t == nullptr) {
        // Remembers that the search found nothing, so later steps skip it until a value changes or
        // quietUntil is reached. QuietSteps needs this result too: without it the animator cannot
        // sleep.
        run->quietVersion = valuesVersion_;
        run->quietUntil = FirstExitAhead(def, *run);
        return true;
    }
    for (const AnimatorCondition& cond : t->conditions) {
        if (cond.kind == AnimatorCondition::Kind::Trigger && cond.parameter >= 0) {
            // Only marked, not cleared: the layers stepped after this one must still see the
            // trigger set.
            consumed_[static_cast<size_t>(cond.parameter)] = 1;
            anyConsumed_ = true;
        }
    }
    const int to = t->to;
    // The exit hooks run while the layer still reports the old state, and the enter hooks after it
    // reports the new one.
    if (!CallHooks(layer, run->state, false, epoch)) return false;
    run->state = to;
    // Returns without another search, so a chain of open transitions advances one state per step.
    return Enter(layer, epoch);
}

// Sleeping ------------------------------------------------------------------

uint64_t Animator::QuietSteps(double step, uint64_t most) const {
    struct Span {
        double time, passTime, passWake, until;
        bool operator==(const Span&) const = default;
    };
    Span last{};
    bool anyLast = false;
    uint64_t quiet = most;
    for (size_t l = 0; l < layers_.size(); ++l) {
        const LayerRun& run = layers_[l];
        if (run.state < 0) continue;  // a layer in no state never moves
        // The coming step would enter a state or search for transitions, which is more than adding
        // time.
        if (run.pendingEnter || run.quietVersion != valuesVersion_) return 0;
        const AnimatorState& state = asset_->layers[l].states[static_cast<size_t>(run.state)];
        // What StepLayer would stop for: the next event or the end of a looping pass, an exit time.
        double passWake = std::numeric_limits<double>::infinity();
        if (run.nextEvent < state.events.size())
            passWake = static_cast<double>(state.events[run.nextEvent].time);
        if (state.loop) passWake = std::min(passWake, static_cast<double>(state.duration));
        const Span span{run.time, run.passTime, passWake, run.quietUntil};
        // Layers that play alike (a soldier's models) count the same steps.
        if (anyLast && span == last) continue;
        last = span;
        anyLast = true;
        // Each count is capped by the one before, so `quiet` ends as the smallest over all layers.
        // A pass at 0.5 of 1.0 with step 0.125 gives 3, and the fourth step, which ends the pass,
        // has to be a real one.
        quiet = StepsShort(run.passTime, passWake, step, quiet);
        quiet = StepsShort(run.time, run.quietUntil, step, quiet);
        if (quiet == 0) return 0;
    }
    return quiet;
}

// Adds time only, with no wraps, events or transitions; this holds because the count never goes
// beyond what QuietSteps found free of them.
void Animator::AddSteps(uint64_t count, double step) {
    // A layer that starts where the one before it did ends where that one did.
    const LayerRun* last = nullptr;
    double fromTime = 0, fromPass = 0;
    for (LayerRun& run : layers_) {
        if (run.state < 0) continue;
        if (last != nullptr && run.time == fromTime && run.passTime == fromPass) {
            run.time = last->time;
            run.passTime = last->passTime;
            continue;
        }
        fromTime = run.time;
        fromPass = run.passTime;
        // Adds one step at a time, since a single count * step could round to a different sum than
        // stepping every frame gives, and the wake step was counted from these sums.
        for (uint64_t i = 0; i < count; ++i) {
            run.time += step;
            run.passTime += step;
        }
        last = &run;
    }
}

void Animator::WakeUp() {
    if (asleep_) world().System<AnimationSystem>().Wake(*this);
}

// Unlike WakeUp, this leaves the animator asleep: reading a time changes nothing about when it
// next has work.
void Animator::CatchUp() {
    if (asleep_) world().System<AnimationSystem>().CatchUp(*this);
}

}  // namespace rt

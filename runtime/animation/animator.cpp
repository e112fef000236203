#include "runtime/animation/animator.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "runtime/animation/animation_system.hpp"
#include "runtime/animation/state_hook.hpp"
#include "runtime/core/world.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

namespace {

constexpr double kTimeSlack = 1e-6;
constexpr int kMaxPassesPerStep = 64;
// How far ahead a whole-animator coast is checked (a second of frames).
constexpr uint32_t kMaxCoastSteps = 60;

// The next double above finite `x` (std::nextafter without its cases and its call).
double NextUp(double x) {
    if (x == 0) return std::numeric_limits<double>::denorm_min();
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    return std::bit_cast<double>(x > 0 ? bits + 1 : bits - 1);
}

double NextDown(double x) { return -NextUp(-x); }

// The largest x for which `x + kTimeSlack < limit` holds. Rounding never
// lets a larger x give a smaller sum, so that test is exactly
// `x <= LastPassing(limit)`, with no addition of its own on a coasting step.
// NaN, which no x passes, when nothing does or the search does not settle.
double LastPassing(double limit) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    if (!(limit > -kInf)) return kNone;
    if (limit == kInf) return std::numeric_limits<double>::max();  // max + slack rounds to max
    double x = limit - kTimeSlack;
    for (int i = 0; i < 8 && !(x + kTimeSlack < limit); ++i) x = NextDown(x);
    if (!(x + kTimeSlack < limit)) return kNone;
    for (int i = 0; i < 8; ++i) {
        const double up = NextUp(x);
        if (!(up + kTimeSlack < limit)) return x;
        x = up;
    }
    return kNone;
}

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

const std::string& NoState() {
    static const std::string empty;
    return empty;
}

}  // namespace

void Animator::Declare(Declaration<Animator>& d) { d.Field("controller", &Animator::controller); }

// Loading -------------------------------------------------------------------

bool Animator::Ready() {
    if (!loaded_ || loadedName_ != controller) Load();
    return asset_ != nullptr && asset_->valid;
}

void Animator::Load() {
    loaded_ = true;
    loadedName_ = controller;
    asset_ = controller.empty() ? nullptr : LoadAnimatorController(world(), controller);
    StartOver();
}

void Animator::SetController(std::string name) {
    controller = std::move(name);
    Load();
}

const AnimatorController* Animator::asset() { return Ready() ? asset_.get() : nullptr; }

void Animator::StartOver() {
    ++epoch_;
    ++valuesVersion_;
    values_.clear();
    consumed_.clear();
    anyConsumed_ = false;
    layers_.clear();
    coastLeft_ = 0;
    coastOwed_ = 0;
    startOverOnEnable_ = false;
    if (asset_ == nullptr || !asset_->valid) return;
    for (const AnimatorParameter& p : asset_->parameters)
        values_.push_back(p.type == AnimatorParameterType::Flag && p.defaultValue ? 1 : 0);
    consumed_.assign(values_.size(), 0);
    for (const AnimatorLayer& layer : asset_->layers) {
        LayerRun run;
        run.state = layer.states.empty() ? -1 : layer.defaultState;
        run.weight = layer.weight;
        run.pendingEnter = run.state >= 0;
        layers_.push_back(run);
    }
}

// Lifecycle -----------------------------------------------------------------

void Animator::Awake() { Ready(); }

void Animator::OnEnable() {
    Ready();
    if (startOverOnEnable_) StartOver();
    world().System<AnimationSystem>().Add(*this);
}

void Animator::OnDisable() {
    if (auto* system = world().FindSystem<AnimationSystem>()) system->Remove(*this);
    // Deactivated with its object (not just disabled): start over when shown again.
    if (!gameObject().activeInHierarchy()) startOverOnEnable_ = true;
}

// Warnings ------------------------------------------------------------------

void Animator::WarnOnce(const std::string& key, const std::string& text) {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    log().Warning("Animator on \"" + gameObject().Path() + "\" (controller \"" + controller + "\"): " + text);
}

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
    if (v == next) return;
    v = next;
    ++valuesVersion_;
}

bool Animator::HasParameter(std::string_view name) { return Ready() && asset_->FindParameter(name) >= 0; }

// Layers --------------------------------------------------------------------

int Animator::layerCount() { return Ready() ? static_cast<int>(layers_.size()) : 0; }

void Animator::SetLayerWeight(int layer, float weight) {
    if (!CheckLayer(layer)) return;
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
    return asset_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)].name;
}

bool Animator::IsInState(int layer, std::string_view state) {
    const std::string& current = CurrentStateName(layer);
    return !current.empty() && current == state;
}

float Animator::NormalizedTime(int layer) {
    if (!CheckLayer(layer)) return 0.0f;
    const LayerRun& run = layers_[static_cast<size_t>(layer)];
    if (run.state < 0) return 0.0f;
    const AnimatorState& s =
        asset_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
    PayCoast();
    const double share = (s.loop ? run.passTime : run.time) / static_cast<double>(s.duration);
    return static_cast<float>(std::clamp(share, 0.0, 1.0));
}

float Animator::StateTime(int layer) {
    if (!CheckLayer(layer)) return 0.0f;
    PayCoast();
    return static_cast<float>(layers_[static_cast<size_t>(layer)].time);
}

// Stepping ------------------------------------------------------------------

bool Animator::Live(uint64_t epoch) const { return isActiveAndEnabled() && epoch_ == epoch; }

bool Animator::Holds(const AnimatorTransition& t, const AnimatorState& state, const LayerRun& run) const {
    if (t.exitTime && run.time + kTimeSlack < static_cast<double>(*t.exitTime) * state.duration) return false;
    for (const AnimatorCondition& c : t.conditions) {
        if (c.parameter < 0) return false;  // undeclared: warned at load, never holds
        const bool v = values_[static_cast<size_t>(c.parameter)] != 0;
        switch (c.kind) {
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
    for (int i = 0; i < event.up && receiver != nullptr; ++i) receiver = receiver->parent();
    if (receiver == nullptr) {
        WarnOnce("u:" + event.operation, "the event \"" + event.operation + "\" of state \"" + state.name +
                                             "\" goes " + std::to_string(event.up) +
                                             " parents up, above the top of the hierarchy");
        return;
    }
    GameObject& object = receiver->gameObject();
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
        if (std::find(state.hooks.begin(), state.hooks.end(), comp.type().name) == state.hooks.end())
            continue;
        if (enter) {
            hook->OnStateEnter(*this, state.name, layer);
        } else {
            hook->OnStateExit(*this, state.name, layer);
        }
    }
    return Live(epoch);
}

bool Animator::EventDue(const AnimatorLayer& layer, const LayerRun& run) {
    const AnimatorState& state = layer.states[static_cast<size_t>(run.state)];
    return run.nextEvent < state.events.size() &&
           static_cast<double>(state.events[run.nextEvent].time) <= run.passTime + kTimeSlack;
}

bool Animator::PassEvents(int layer, uint64_t epoch) {
    // Most steps pass no event: spare them holding on to the asset.
    if (!EventDue(asset_->layers[static_cast<size_t>(layer)], layers_[static_cast<size_t>(layer)]))
        return true;
    std::shared_ptr<const AnimatorController> keep = asset_;
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    const AnimatorState& state =
        keep->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
    while (run.nextEvent < state.events.size() &&
           static_cast<double>(state.events[run.nextEvent].time) <= run.passTime + kTimeSlack) {
        const AnimationEvent& event = state.events[run.nextEvent++];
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
    run.quietVersion = 0;
    if (!CallHooks(layer, run.state, true, epoch)) return false;
    return PassEvents(layer, epoch);  // events at time 0
}

void Animator::Advance(float dt) {
    if (!Ready() || !isActiveAndEnabled()) return;
    const double step = dt;
    if (coastLeft_ > 0 && valuesVersion_ == coastVersion_ && SameBits(step, coastStep_)) {
        --coastLeft_;
        ++coastOwed_;
        return;
    }
    AdvanceLayers(step);
}

void Animator::AdvanceLayers(double step) {
    const float dt = static_cast<float>(step);  // exact: `step` came from it
    PayCoast();
    coastLeft_ = 0;
    const uint64_t epoch = epoch_;
    // The layers stay put: only starting over replaces them, and that ends the loop.
    for (size_t l = 0, n = layers_.size(); l < n; ++l) {
        LayerRun& run = layers_[l];
        // The same sums the full step makes and its comparisons, without its lookups.
        const double time = run.time + step;
        const double passTime = run.passTime + step;
        if (passTime <= run.coastPass && time <= run.coastTime && run.quietVersion == valuesVersion_) {
            run.time = time;
            run.passTime = passTime;
            continue;
        }
        if (!AdvanceLayer(static_cast<int>(l), dt, epoch)) break;
    }
    if (epoch_ != epoch) return;  // started over meanwhile: nothing to clear
    // Triggers used by fired transitions are cleared once every layer has seen them.
    if (anyConsumed_) {
        anyConsumed_ = false;
        for (size_t p = 0; p < consumed_.size(); ++p) {
            if (consumed_[p]) SetValue(static_cast<int>(p), false);
            consumed_[p] = 0;
        }
    }
    // Only a steady frame time is worth checking ahead: a clock whose frames
    // vary would pay for plans it never uses.
    const bool steady = SameBits(step, lastStep_);
    lastStep_ = step;
    if (steady) PlanCoast(step);
}

void Animator::PlanCoast(double step) {
    if (layers_.empty() || !isActiveAndEnabled()) return;
    // Each layer's own coasting test, run ahead on copies of its times.
    uint32_t steps = kMaxCoastSteps;
    const LayerRun* previous = nullptr;
    for (const LayerRun& run : layers_) {
        if (run.quietVersion != valuesVersion_) return;
        // Layers that play alike pass the same steps (models of one soldier, say).
        const bool alike = previous != nullptr && SameBits(run.time, previous->time) &&
                           SameBits(run.passTime, previous->passTime) &&
                           SameBits(run.coastPass, previous->coastPass) &&
                           SameBits(run.coastTime, previous->coastTime);
        previous = &run;
        if (alike) continue;
        double time = run.time;
        double passTime = run.passTime;
        uint32_t passing = 0;
        for (; passing < steps; ++passing) {
            time += step;
            passTime += step;
            if (!(passTime <= run.coastPass && time <= run.coastTime)) break;
        }
        steps = passing;
        if (steps == 0) return;
    }
    coastStep_ = step;
    coastVersion_ = valuesVersion_;
    coastLeft_ = steps;
}

void Animator::PayCoast() {
    if (coastOwed_ == 0) return;
    const double step = coastStep_;
    // A layer that starts where the one before it did ends where that one did.
    double fromTime = 0, fromPass = 0, toTime = 0, toPass = 0;
    for (size_t l = 0; l < layers_.size(); ++l) {
        LayerRun& run = layers_[l];
        if (l > 0 && SameBits(run.time, fromTime) && SameBits(run.passTime, fromPass)) {
            run.time = toTime;
            run.passTime = toPass;
            continue;
        }
        fromTime = run.time;
        fromPass = run.passTime;
        for (uint32_t i = 0; i < coastOwed_; ++i) {
            run.time += step;
            run.passTime += step;
        }
        toTime = run.time;
        toPass = run.passTime;
    }
    coastOwed_ = 0;
}

double Animator::PassWake(const AnimatorLayer& layer, const LayerRun& run) {
    const AnimatorState& state = layer.states[static_cast<size_t>(run.state)];
    double wake = std::numeric_limits<double>::infinity();
    if (run.nextEvent < state.events.size()) wake = static_cast<double>(state.events[run.nextEvent].time);
    if (state.loop) wake = std::min(wake, static_cast<double>(state.duration));
    return wake;
}

bool Animator::AdvanceLayer(int layer, float dt, uint64_t epoch) {
    layers_[static_cast<size_t>(layer)].coastPass = std::numeric_limits<double>::quiet_NaN();
    if (!StepLayer(layer, dt, epoch)) return false;
    // Still the same run (StepLayer returns false once the animator started over).
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    if (run.state < 0 || run.pendingEnter) return true;
    run.coastPass = LastPassing(PassWake(asset_->layers[static_cast<size_t>(layer)], run));
    run.coastTime = LastPassing(run.quietUntil);
    return true;
}

bool Animator::StepLayer(int layer, float dt, uint64_t epoch) {
    const AnimatorLayer& def = asset_->layers[static_cast<size_t>(layer)];
    LayerRun* run = &layers_[static_cast<size_t>(layer)];
    if (run->state < 0) return true;

    if (run->pendingEnter) {
        if (!Enter(layer, epoch)) return false;
    } else {
        const AnimatorState& state = def.states[static_cast<size_t>(run->state)];
        const double d = state.duration;
        run->time += dt;
        run->passTime += dt;
        if (state.loop) {
            for (int wraps = 0; run->passTime + kTimeSlack >= d; ++wraps) {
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
        run->quietVersion = valuesVersion_;
        run->quietUntil = FirstExitAhead(def, *run);
        return true;
    }
    for (const AnimatorCondition& cond : t->conditions) {
        if (cond.kind == AnimatorCondition::Kind::Trigger && cond.parameter >= 0) {
            consumed_[static_cast<size_t>(cond.parameter)] = 1;
            anyConsumed_ = true;
        }
    }
    const int to = t->to;
    if (!CallHooks(layer, run->state, false, epoch)) return false;
    run->state = to;
    return Enter(layer, epoch);
}

}  // namespace rt

#pragma once
// An animation controller asset: parameters, layers of states with durations,
// transitions on parameter conditions, events at clip times and state hooks.
// Read from content/animation/<name>.json, parsed once per World and shared by
// every Animator that names it (ContentLibrary cache).
//
// File format (keys in this order by convention; all names are case-sensitive):
//
//   {
//     "parameters": [ { "name": "Move", "type": "flag", "default": false },
//                     { "name": "Jump", "type": "trigger" } ],
//     "layers": [ {
//       "name": "Base", "weight": 1, "default": "Idle",          // default: the first state
//       "states": [
//         { "name": "Idle", "duration": 1, "loop": true },
//         { "name": "Jump", "duration": 0.75,                      // loop: false by default
//           "events": [ { "time": 0.7, "operation": "Landed", "argument": 1 } ],
//           "hooks": [ "BlattleGroundNavMesh" ],
//           "transitions": [ { "to": "Idle", "exitTime": 1 } ] }
//       ],
//       "anyState": [ { "to": "Jump", "when": [ { "trigger": "Jump" } ] } ]
//     } ]
//   }
//
// A transition fires when all its conditions hold: each "when" entry is
// { "trigger": NAME } (the trigger is set; it is consumed when the transition
// fires) or { "flag": NAME, "is": true|false }; "exitTime" adds that the state
// has played at least that many times its duration (1 = to its end). A
// transition needs at least one condition. "anyState" transitions are tried
// before those of the current state, each list in file order.
//
// Event "time" is seconds into the state's clip, in [0, duration]. An event
// with "up": N goes to the object N parents above the animator's (a model's
// clip calling the carrier it rides on); 0, the default, is the animator's own.
//
// "hooks" lists the component type names (StateHook subclasses on the
// animator's object) that get OnStateEnter / OnStateExit for that state.
//
// Errors: structural problems (bad JSON, wrong types, unknown keys, missing
// names, unknown states, duplicate names) make the whole file damaged: it is rejected with
// one warning naming the file, and animators using it stay in no state. A
// condition on an undeclared parameter is only warned about (naming the
// controller and the parameter); that condition never holds.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/schema/json.hpp"
#include "runtime/schema/read_context.hpp"

namespace rt {

class World;

enum class AnimatorParameterType : uint8_t { Trigger, Flag };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    bool defaultValue = false;
};

struct AnimatorCondition {
    enum class Kind : uint8_t { Trigger, FlagTrue, FlagFalse };
    Kind kind = Kind::Trigger;
    int parameter = -1;  // -1: undeclared (never holds)
};

struct AnimatorTransition {
    int to = -1;  // state index in the layer
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;  // in state durations
};

struct AnimationEvent {
    float time = 0;  // seconds into the clip
    std::string operation;
    std::optional<int> argument;
    int up = 0;  // the receiving object: this many parents above the animator's
};

struct AnimatorState {
    std::string name;
    float duration = 1;
    bool loop = false;
    std::vector<AnimationEvent> events;  // sorted by time (file order for equal times)
    std::vector<std::string> hooks;      // component type names
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;

    int FindState(std::string_view stateName) const;
};

struct AnimatorController {
    std::string name;  // asset name ("RunnerPlatform")
    std::string file;  // for messages
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    bool valid = false;  // false: damaged or missing; animators stay in no state

    int FindParameter(std::string_view parameterName) const;
};

// Parses a controller from JSON. Structural problems go to `problems` (and make
// the result invalid); undeclared parameter names go to `warnings`.
AnimatorController ParseAnimatorController(const Json& json, const std::string& name, const std::string& file,
                                           std::vector<Problem>& problems,
                                           std::vector<std::string>& warnings);

// The controller asset `name` of the World's content folder, loaded on first
// use (warnings logged once) and cached. Never null: a missing or damaged file
// gives an invalid controller.
std::shared_ptr<const AnimatorController> LoadAnimatorController(World& world, const std::string& name);

}  // namespace rt

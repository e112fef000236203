/*
 * Turns the JSON of an animation controller into an AnimatorController and keeps the result in the
 * world's content library, so a name is read from disk once while it stays cached. Reading takes
 * two passes over the layers: parameters and states come first, then the transitions, which refer
 * to both by index. Mistakes are collected as problems with a field path and reading goes on where
 * it can; a single problem makes the controller invalid and empties it. Warnings are logged too
 * but leave it usable. Loading hands back an object even on failure, so callers test its valid
 * flag rather than the pointer.
 */
#include "runtime/animation/animator_controller.hpp"
#include "runtime/platform/log.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>

#include "runtime/core/world.hpp"
#include "runtime/schema/codec.hpp"
#include "runtime/schema/content_library.hpp"

namespace rt {

// Compares names exactly, in file order, and gives the index, or -1 when nothing matches. The
// reader uses it to refuse duplicates and to resolve defaults and transition targets; those
// indices hold because states are only ever appended while reading.
int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Gives -1 for an undeclared name. ReadCondition stores that result as it is, so a negative index
// can end up in a valid controller.
int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

namespace {

// Reads one controller file, noting every problem with the field path it was found at.
class ControllerReader {
  public:
    // Keeps references, so the three objects must outlive the reader. The name and file of out
    // must be set before Read, because problems and warnings copy them as they are noted.
    ControllerReader(AnimatorController& out, std::vector<Problem>& problems,
                     std::vector<std::string>& warnings)
        : out_(out), problems_(problems), warnings_(warnings) {}

    // Only a root that is not an object, or a missing or empty layer list, ends the reading early.
    // Other mistakes are noted and passed over, so one load can report several of them.
    void Read(const Json& j) {
        if (!j.is_object()) return Fail("", "expected an object, found " + Kind(j));
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() != "parameters" && it.key() != "layers")
                Fail(it.key(), "unknown key (expected \"parameters\" and \"layers\")");
        }
        // Must run before the transitions are read: ReadCondition looks names up in
        // out_.parameters, and would otherwise take a declared parameter for an undeclared one.
        // The key itself may be absent.
        if (auto p = j.find("parameters"); p != j.end()) ReadParameters(*p);
        auto layers = j.find("layers");
        if (layers == j.end() || !layers->is_array() || layers->empty())
            return Fail("layers", "expected a non-empty array of layers");
        for (size_t i = 0; i < layers->size(); ++i)
            ReadLayerStates((*layers)[i], "layers[" + std::to_string(i) + "]");
        // Transitions name states, so they are read once every layer's states are known.
        for (size_t i = 0; i < out_.layers.size() && i < layers->size(); ++i)
            ReadLayerTransitions((*layers)[i], out_.layers[i], "layers[" + std::to_string(i) + "]");
    }

  private:
    static std::string Kind(const Json& j) { return JsonKindName(j); }

    // Only records; the caller decides whether to skip the item or go on. ParseAnimatorController
    // counts these entries, so a single call here is enough to reject the whole controller.
    void Fail(const std::string& field, const std::string& message) {
        problems_.push_back(Problem{out_.file, "", field, message});
    }

    // Unknown keys are mistakes (a misspelt "loop" would silently not loop).
    void CheckKeys(const Json& j, const std::string& path, std::initializer_list<const char*> allowed) {
        // Callers check that j is an object first, since key() has a meaning only there.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* key : allowed) known = known || it.key() == key;
            if (!known) Fail(path + "." + it.key(), "unknown key");
        }
    }

    // On failure name is left untouched and the caller chooses what follows: a parameter or state
    // without a name is dropped, while a layer is still read to the end.
    bool ReadName(const Json& j, const std::string& path, std::string& name) {
        auto n = j.find("name");
        if (n == j.end() || !n->is_string() || n->get<std::string>().empty()) {
            Fail(path + ".name", "expected a non-empty name");
            return false;
        }
        name = n->get<std::string>();
        return true;
    }

    void ReadParameters(const Json& j) {
        if (!j.is_array()) return Fail("parameters", "expected an array, found " + Kind(j));
        std::set<std::string> seen;
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string path = "parameters[" + std::to_string(i) + "]";
            const Json& p = j[i];
            if (!p.is_object()) {
                Fail(path, "expected an object, found " + Kind(p));
                continue;
            }
            AnimatorParameter param;
            CheckKeys(p, path, {"name", "type", "default"});
            if (!ReadName(p, path, param.name)) continue;
            auto type = p.find("type");
            std::string t = type != p.end() && type->is_string() ? type->get<std::string>() : "";
            if (t == "trigger") {
                param.type = AnimatorParameterType::Trigger;
            } else if (t == "flag" || t == "bool") {
                // Both spellings give the same type, and conditions refer to it through the "flag"
                // key either way.
                param.type = AnimatorParameterType::Flag;
            } else {
                Fail(path + ".type", "expected \"trigger\" or \"flag\"");
                continue;
            }
            // A wrong default is noted but the parameter is still added, so conditions that name
            // it do not draw a second, misleading message about an undeclared parameter.
            if (auto d = p.find("default"); d != p.end()) {
                if (!d->is_boolean())
                    Fail(path + ".default", "expected a boolean, found " + Kind(*d));
                else
                    param.defaultValue = d->get<bool>();
            }
            // Names enter the set only once their type is accepted, so an entry dropped above does
            // not make a later one of the same name count as a duplicate. Of two good entries the
            // first is kept.
            if (!seen.insert(param.name).second) {
                Fail(path + ".name", "parameter \"" + param.name + "\" declared twice");
                continue;
            }
            out_.parameters.push_back(std::move(param));
        }
    }

    // An empty result means either absent or unusable. With required false, absence is silent; a
    // value of the wrong kind is noted in both cases, so callers need not report it again.
    std::optional<float> ReadNumber(const Json& j, const char* key, const std::string& path, bool required) {
        auto it = j.find(key);
        if (it == j.end()) {
            if (required) Fail(path + "." + key, "missing");
            return std::nullopt;
        }
        if (!it->is_number() || !std::isfinite(it->get<double>())) {
            Fail(path + "." + key, std::string("expected a number, found ") + Kind(*it));
            return std::nullopt;
        }
        return it->get<float>();
    }

    void ReadLayerStates(const Json& j, const std::string& path) {
        AnimatorLayer layer;
        if (!j.is_object()) {
            Fail(path, "expected an object, found " + Kind(j));
            // A broken layer is still added, empty, so that out_.layers[i] matches layers[i] of
            // the JSON. Read pairs the two by index in its second pass; skipping one here would
            // attach transitions to the wrong layer.
            out_.layers.push_back(std::move(layer));
            return;
        }
        CheckKeys(j, path, {"name", "weight", "default", "states", "anyState"});
        ReadName(j, path, layer.name);
        // A weight out of range is pulled in without a problem: 1.5 becomes 1 and -0.2 becomes 0.
        if (auto w = ReadNumber(j, "weight", path, false)) layer.weight = std::clamp(*w, 0.0f, 1.0f);
        auto states = j.find("states");
        if (states == j.end() || !states->is_array() || states->empty()) {
            Fail(path + ".states", "expected a non-empty array of states");
        } else {
            for (size_t i = 0; i < states->size(); ++i)
                ReadState((*states)[i], path + ".states[" + std::to_string(i) + "]", layer);
        }
        // Comes after the states because FindState sees only those already added. A default that
        // names a state refused above is therefore reported as well.
        if (auto d = j.find("default"); d != j.end()) {
            if (!d->is_string()) {
                Fail(path + ".default", "expected a state name, found " + Kind(*d));
            } else {
                layer.defaultState = layer.FindState(d->get<std::string>());
                if (layer.defaultState < 0)
                    Fail(path + ".default", "no state \"" + d->get<std::string>() + "\"");
            }
        }
        out_.layers.push_back(std::move(layer));
    }

    // Reads all of a state but its transitions, which may name states further down the file. A
    // state with no name or a repeated one is dropped whole.
    void ReadState(const Json& j, const std::string& path, AnimatorLayer& layer) {
        if (!j.is_object()) return Fail(path, "expected an object, found " + Kind(j));
        AnimatorState state;
        CheckKeys(j, path, {"name", "duration", "loop", "events", "hooks", "transitions"});
        if (!ReadName(j, path, state.name)) return;
        if (layer.FindState(state.name) >= 0)
            return Fail(path + ".name", "state \"" + state.name + "\" declared twice");
        // Must be read before the events, since ReadEvent checks their times against
        // state.duration. After a bad duration that field keeps its initial value, so events can
        // be reported as a consequence.
        if (auto d = ReadNumber(j, "duration", path, true)) {
            if (*d <= 0)
                Fail(path + ".duration", "must be above 0");
            else
                state.duration = *d;
        }
        if (auto l = j.find("loop"); l != j.end()) {
            if (!l->is_boolean())
                Fail(path + ".loop", "expected a boolean, found " + Kind(*l));
            else
                state.loop = l->get<bool>();
        }
        if (auto e = j.find("events"); e != j.end()) {
            if (!e->is_array()) {
                Fail(path + ".events", "expected an array, found " + Kind(*e));
            } else {
                for (size_t i = 0; i < e->size(); ++i)
                    ReadEvent((*e)[i], path + ".events[" + std::to_string(i) + "]", state);
                // Animator keeps one index to the next event of the pass, which works only on
                // ascending times. The stable sort keeps file order among equal times: 0.5, 0.2,
                // 0.5 becomes 0.2, then the first 0.5, then the second.
                std::stable_sort(
                    state.events.begin(), state.events.end(),
                    [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
            }
        }
        if (auto h = j.find("hooks"); h != j.end()) {
            if (!h->is_array()) {
                Fail(path + ".hooks", "expected an array of component type names, found " + Kind(*h));
            } else {
                // Checks only that each entry is a non-empty string. Whether such a component type
                // exists is not checked here, so a misspelt name passes without a problem.
                for (size_t i = 0; i < h->size(); ++i) {
                    const Json& name = (*h)[i];
                    if (!name.is_string() || name.get<std::string>().empty())
                        Fail(path + ".hooks[" + std::to_string(i) + "]", "expected a component type name");
                    else
                        state.hooks.push_back(name.get<std::string>());
                }
            }
        }
        layer.states.push_back(std::move(state));
    }

    // The event is added only at the end, so any early return drops it whole.
    void ReadEvent(const Json& j, const std::string& path, AnimatorState& state) {
        if (!j.is_object()) return Fail(path, "expected an object, found " + Kind(j));
        AnimationEvent event;
        CheckKeys(j, path, {"time", "operation", "argument", "up"});
        auto op = j.find("operation");
        if (op == j.end() || !op->is_string() || op->get<std::string>().empty())
            return Fail(path + ".operation", "expected an operation name");
        event.operation = op->get<std::string>();
        auto time = ReadNumber(j, "time", path, true);
        if (!time) return;
        // Both ends are allowed. With a duration of 2, events at 0 and at 2 are accepted and one
        // at 2.5 is refused.
        if (*time < 0 || *time > state.duration)
            return Fail(path + ".time",
                        "must lie within the state's clip [0, " + std::to_string(state.duration) + "]");
        event.time = *time;
        if (auto a = j.find("argument"); a != j.end()) {
            // Tests how the number is written, not only its value: 3 is accepted, 3.0 is not.
            if (!a->is_number_integer())
                return Fail(path + ".argument", "expected an integer, found " + Kind(*a));
            event.argument = a->get<int>();
        }
        if (auto u = j.find("up"); u != j.end()) {
            if (!u->is_number_integer())
                return Fail(path + ".up", "expected a count of parents, found " + Kind(*u));
            if (u->get<int>() < 0) return Fail(path + ".up", "must be 0 or more");
            event.up = u->get<int>();
        }
        state.events.push_back(std::move(event));
    }

    // The silent returns and skips here are for shapes that ReadLayerStates or ReadState has
    // already reported; noting them again would count one mistake twice.
    void ReadLayerTransitions(const Json& j, AnimatorLayer& layer, const std::string& path) {
        if (!j.is_object()) return;
        if (auto any = j.find("anyState"); any != j.end())
            ReadTransitions(*any, path + ".anyState", layer, layer.anyState);
        auto states = j.find("states");
        if (states == j.end() || !states->is_array()) return;
        for (size_t i = 0; i < states->size(); ++i) {
            const Json& s = (*states)[i];
            if (!s.is_object()) continue;
            auto t = s.find("transitions");
            auto n = s.find("name");
            if (t == s.end() || n == s.end() || !n->is_string()) continue;
            // Looks the state up by name because positions can differ: if states[0] was refused,
            // the JSON's states[1] sits at layer.states[0]. A repeated name finds the first state,
            // but that duplicate has already made the controller invalid.
            int index = layer.FindState(n->get<std::string>());
            if (index < 0) continue;
            ReadTransitions(*t, path + ".states[" + std::to_string(i) + "].transitions", layer,
                            layer.states[static_cast<size_t>(index)].transitions);
        }
    }

    // Appends in file order, which is the order of priority, as the first transition that holds is
    // taken. The target list lies inside layer itself; that works because no states are added
    // during this pass, so the reference stays good.
    void ReadTransitions(const Json& j, const std::string& path, const AnimatorLayer& layer,
                         std::vector<AnimatorTransition>& out) {
        if (!j.is_array()) return Fail(path, "expected an array of transitions, found " + Kind(j));
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string tpath = path + "[" + std::to_string(i) + "]";
            const Json& t = j[i];
            if (!t.is_object()) {
                Fail(tpath, "expected an object, found " + Kind(t));
                continue;
            }
            AnimatorTransition transition;
            CheckKeys(t, tpath, {"to", "when", "exitTime"});
            auto to = t.find("to");
            if (to == t.end() || !to->is_string()) {
                Fail(tpath + ".to", "expected the name of a state");
                continue;
            }
            // The search covers this layer only, so a transition cannot lead into another layer's
            // state.
            transition.to = layer.FindState(to->get<std::string>());
            if (transition.to < 0) {
                Fail(tpath + ".to",
                     "no state \"" + to->get<std::string>() + "\" in layer \"" + layer.name + "\"");
                continue;
            }
            // A key that is present but unusable drops the transition, rather than keeping one
            // that would no longer wait for its exit time.
            if (t.contains("exitTime")) {
                auto e = ReadNumber(t, "exitTime", tpath, true);
                if (!e) continue;
                if (*e < 0) {
                    Fail(tpath + ".exitTime", "must not be negative");
                    continue;
                }
                transition.exitTime = *e;
            }
            if (auto when = t.find("when"); when != t.end()) {
                if (!when->is_array()) {
                    Fail(tpath + ".when", "expected an array of conditions, found " + Kind(*when));
                    continue;
                }
                for (size_t c = 0; c < when->size(); ++c)
                    ReadCondition((*when)[c], tpath + ".when[" + std::to_string(c) + "]", transition);
            }
            // With neither, nothing would hold the transition back. Conditions refused by
            // ReadCondition are not in the list, so a transition whose only condition was bad is
            // reported here too.
            if (transition.conditions.empty() && !transition.exitTime) {
                Fail(tpath, "a transition needs a condition or an exit time");
                continue;
            }
            out.push_back(std::move(transition));
        }
    }

    // "trigger" is tried before "flag", and "is" is read only for a flag. For example, {"flag":
    // "armed", "is": false} becomes FlagFalse on the parameter "armed".
    void ReadCondition(const Json& j, const std::string& path, AnimatorTransition& transition) {
        if (!j.is_object()) return Fail(path, "expected an object, found " + Kind(j));
        AnimatorCondition condition;
        CheckKeys(j, path, {"trigger", "flag", "is"});
        std::string name;
        auto trigger = j.find("trigger");
        auto flag = j.find("flag");
        if (trigger != j.end() && trigger->is_string()) {
            name = trigger->get<std::string>();
            condition.kind = AnimatorCondition::Kind::Trigger;
        } else if (flag != j.end() && flag->is_string()) {
            name = flag->get<std::string>();
            auto is = j.find("is");
            if (is == j.end() || !is->is_boolean())
                return Fail(path + ".is", "expected true or false (the value the flag must have)");
            condition.kind =
                is->get<bool>() ? AnimatorCondition::Kind::FlagTrue : AnimatorCondition::Kind::FlagFalse;
        } else {
            return Fail(path, "expected {\"trigger\": NAME} or {\"flag\": NAME, \"is\": BOOL}");
        }
        // An undeclared name is only a warning, and the condition is still added with parameter
        // -1. Dropping it would loosen the transition, which could then fire on its remaining
        // conditions or exit time. Code that evaluates conditions must test for a negative index
        // before using it.
        condition.parameter = out_.FindParameter(name);
        if (condition.parameter < 0) {
            warnings_.push_back("Animation controller \"" + out_.name + "\": parameter \"" + name +
                                "\" is not declared (" + path + "); the condition never holds");
        } else {
            // Unlike an undeclared name, a mismatch of type is a problem: a trigger is cleared
            // once a transition uses it and a flag is not, so one cannot stand in for the other.
            const bool wantsTrigger = condition.kind == AnimatorCondition::Kind::Trigger;
            const bool isTrigger = out_.parameters[static_cast<size_t>(condition.parameter)].type ==
                                   AnimatorParameterType::Trigger;
            if (wantsTrigger != isTrigger)
                return Fail(path, "parameter \"" + name + "\" is a " + (isTrigger ? "trigger" : "flag") +
                                      ", not a " + (wantsTrigger ? "trigger" : "flag"));
        }
        transition.conditions.push_back(condition);
    }

    AnimatorController& out_;
    std::vector<Problem>& problems_;
    std::vector<std::string>& warnings_;
};

}  // namespace

AnimatorController ParseAnimatorController(const Json& json, const std::string& name, const std::string& file,
                                           std::vector<Problem>& problems,
                                           std::vector<std::string>& warnings) {
    AnimatorController controller;
    controller.name = name;
    controller.file = file;
    // The caller's list may already hold entries, so validity depends on growth and not on
    // emptiness: starting at 2 and ending at 2 is valid, ending at 3 is not.
    const size_t before = problems.size();
    ControllerReader(controller, problems, warnings).Read(json);
    controller.valid = problems.size() == before;
    // Removes what was read before or after the mistake, so nobody can run a half-read controller.
    // Name and file stay.
    if (!controller.valid) {
        controller.parameters.clear();
        controller.layers.clear();
    }
    return controller;
}

// The result is never null; a failed load gives a controller whose valid flag is false.
std::shared_ptr<const AnimatorController> LoadAnimatorController(World& world, const std::string& name) {
    ContentLibrary& content = world.content();
    if (auto cached = content.Cached<AnimatorController>(name)) return cached;

    // Carries the name for the paths where no JSON gets parsed. A parse replaces the whole object,
    // which is why it is given the name and file again.
    auto controller = std::make_shared<AnimatorController>();
    controller->name = name;
    std::vector<Problem> problems;
    std::vector<std::string> warnings;
    auto path = content.PathOf("animation", name, ".json");
    if (!path) {
        problems.push_back(Problem{"", "", "", "\"" + name + "\" is not a valid animation controller name"});
    } else {
        controller->file = path->string();
        // With an error code the check does not throw; a path that cannot be examined counts as
        // having no file.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(*path, ec)) {
            problems.push_back(Problem{controller->file, "", "", "no animation controller file"});
        } else if (auto json = content.ReadJson(*path, problems)) {
            *controller = ParseAnimatorController(*json, name, path->string(), problems, warnings);
        }
    }
    for (const std::string& w : warnings) world.log().Warning(w);
    if (!problems.empty()) {
        // Logs one line per failed load, with the first problem in full and the rest as a count:
        // three problems end in "(and 2 more problems)".
        std::string text = "Animation controller \"" + name + "\" not loaded: " + problems.front().Text();
        if (problems.size() > 1) text += " (and " + std::to_string(problems.size() - 1) + " more problems)";
        world.log().Warning(text);
        // Needed where the parser never ran, as with a bad name, a missing file or unreadable
        // JSON.
        controller->valid = false;
    }
    // Failures are stored as well, so later requests for the same name find the cached entry and
    // neither read the file nor log again. Users share this one object, hence the pointer to
    // const.
    content.Store<AnimatorController>(name, controller);
    return controller;
}

}  // namespace rt

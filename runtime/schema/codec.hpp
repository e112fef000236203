#pragma once
// How each field type is read from JSON, written back, and copied when a
// hierarchy is instantiated (references into the copied hierarchy are remapped).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "runtime/core/color.hpp"
#include "runtime/core/game_object.hpp"
#include "runtime/schema/json.hpp"
#include "runtime/schema/read_context.hpp"

namespace rt {

// Originals and their copies; sealed (sorted) once the copy stands, before
// any reference is looked up.
class CloneMap {
  public:
    void Reserve(size_t objects) { pairs_.reserve(objects); }
    void Add(const GameObject* original, GameObject* copy) { pairs_.push_back({original, copy}); }
    void Seal() {
        std::sort(pairs_.begin(), pairs_.end(),
                  [](const Pair& a, const Pair& b) { return std::less<>()(a.original, b.original); });
    }
    GameObject* Map(const GameObject* original) const {
        auto it =
            std::lower_bound(pairs_.begin(), pairs_.end(), original,
                             [](const Pair& p, const GameObject* o) { return std::less<>()(p.original, o); });
        return it == pairs_.end() || it->original != original ? nullptr : it->copy;
    }

  private:
    struct Pair {
        const GameObject* original;
        GameObject* copy;
    };
    std::vector<Pair> pairs_;
};

// Left undefined, so declaring a field of an unsupported type fails to compile. Enable gives the
// specialisations for whole families of types, such as integers and enums, a place for their
// condition.
template <class T, class Enable = void>
struct Codec;

const char* JsonKindName(const Json& j);
// The double nearest to the shortest decimal that reads back as `v`, so that
// 0.56f is written "0.56", not "0.5600000023841858".
double ShortestDouble(float v);

// Plain values copy as they are.
template <class T>
struct PlainCopy {
    static void Copy(const T& from, T& to, const CloneMap&) { to = from; }
};

template <>
struct Codec<bool> : PlainCopy<bool> {
    static bool Read(const Json& j, bool& out, ReadContext& c) {
        if (!j.is_boolean())
            return c.Fail(std::string("expected a boolean, found ") + JsonKindName(j)), false;
        out = j.get<bool>();
        return true;
    }
    static Json Write(const bool& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : PlainCopy<T> {
    static bool Read(const Json& j, T& out, ReadContext& c) {
        if (j.is_number_integer()) {
            // The parser stores non-negative integers as unsigned, and these can exceed int64_t,
            // so they are checked in their own branch. For a 32-bit int, 3000000000 is above
            // 2147483647 and is refused instead of wrapping.
            if (j.is_number_unsigned()) {
                auto v = j.get<uint64_t>();
                if (v > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                    return c.Fail("integer out of range"), false;
                out = static_cast<T>(v);
                return true;
            }
            auto v = j.get<int64_t>();
            // The upper bound is compared as unsigned because the maximum of uint64_t does not fit
            // in int64_t. The v > 0 test keeps negative values out of that cast. For an unsigned T
            // the minimum is 0, so -1 fails on the first half.
            if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                return c.Fail("integer out of range"), false;
            out = static_cast<T>(v);
            return true;
        }
        // The test is on how the number is stored, not on its value: 3.0 is held as a float and
        // ends up here.
        return c.Fail(std::string("expected an integer, found ") + JsonKindName(j)), false;
    }
    static Json Write(const T& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> : PlainCopy<T> {
    static bool Read(const Json& j, T& out, ReadContext& c) {
        if (!j.is_number()) return c.Fail(std::string("expected a number, found ") + JsonKindName(j)), false;
        double v = j.get<double>();
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused too. For float, 1e39 is refused here before the cast. Integers are accepted,
        // since is_number covers them.
        if (!(v >= -static_cast<double>(std::numeric_limits<T>::max()) &&
              v <= static_cast<double>(std::numeric_limits<T>::max())))
            return c.Fail("number out of range"), false;
        out = static_cast<T>(v);
        return true;
    }
    static Json Write(const T& v) {
        if constexpr (std::is_same_v<T, float>) return ShortestDouble(v);
        return v;
    }
};

template <>
struct Codec<std::string> : PlainCopy<std::string> {
    static bool Read(const Json& j, std::string& out, ReadContext& c) {
        if (!j.is_string()) return c.Fail(std::string("expected a string, found ") + JsonKindName(j)), false;
        out = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
};

// Vectors are arrays of numbers: [x, y] or [x, y, z] or [x, y, z, w].
bool ReadFloats(const Json& j, float* out, int count, ReadContext& c);

template <>
struct Codec<glm::vec2> : PlainCopy<glm::vec2> {
    // Passing &out.x treats the components as consecutive floats, with the count matching the
    // vector's size.
    static bool Read(const Json& j, glm::vec2& out, ReadContext& c) { return ReadFloats(j, &out.x, 2, c); }
    static Json Write(const glm::vec2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct Codec<glm::vec3> : PlainCopy<glm::vec3> {
    static bool Read(const Json& j, glm::vec3& out, ReadContext& c) { return ReadFloats(j, &out.x, 3, c); }
    static Json Write(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct Codec<glm::vec4> : PlainCopy<glm::vec4> {
    static bool Read(const Json& j, glm::vec4& out, ReadContext& c) { return ReadFloats(j, &out.x, 4, c); }
    static Json Write(const glm::vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// A rotation is written as Euler angles in degrees [x, y, z].
template <>
struct Codec<glm::quat> : PlainCopy<glm::quat> {
    static bool Read(const Json& j, glm::quat& out, ReadContext& c);
    static Json Write(const glm::quat& v);
};
// A colour is {"r":..,"g":..,"b":..,"a":..} (alpha optional) or [r, g, b, a].
template <>
struct Codec<Color> : PlainCopy<Color> {
    static bool Read(const Json& j, Color& out, ReadContext& c);
    static Json Write(const Color& v);
};

// Enums are read from integers, or from names where EnumNames<E> lists them.
template <class E>
struct EnumNames {
    // These defaults switch names off: with a count of 0 an enum is read from integers alone and
    // without a range check. A specialisation's array is indexed by the enum's value, so its names
    // must run from 0 in order, without gaps.
    static constexpr const char* const* names = nullptr;
    static constexpr int count = 0;
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCopy<E> {
    static bool Read(const Json& j, E& out, ReadContext& c) {
        using N = EnumNames<E>;
        if (j.is_string() && N::count > 0) {
            for (int i = 0; i < N::count; ++i) {
                if (j.get<std::string>() == N::names[i]) {
                    out = static_cast<E>(i);
                    return true;
                }
            }
            return c.Fail("unknown value \"" + j.get<std::string>() + "\""), false;
        }
        if (!j.is_number_integer())
            return c.Fail(std::string("expected an enum value, found ") + JsonKindName(j)), false;
        auto v = j.get<int64_t>();
        if (N::count > 0 && (v < 0 || v >= N::count)) return c.Fail("enum value out of range"), false;
        out = static_cast<E>(v);
        return true;
    }
    static Json Write(const E& v) {
        using N = EnumNames<E>;
        int i = static_cast<int>(v);
        if (N::count > 0 && i >= 0 && i < N::count) return N::names[i];
        return i;
    }
};

// Object references: a path string in the file, "null" for none, or
// {"template": "name"} for a template's master copy.
GameObject* ResolveReferenceTarget(const Json& j, ReadContext& c, bool& isNull);

// Turns a resolved object into the kind of reference a field holds. The object and its transform
// are taken directly, and other types are looked up among its components. The result is empty when
// the object has no such component, and Read treats that as a failure.
template <class T>
struct RefTraits {
    static Ref<T> From(GameObject& object) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return object.ref();
        } else if constexpr (std::is_same_v<T, Transform>) {
            return object.transformRef();
        } else {
            T* component = object.GetComponent<T>();
            return component ? component->template RefAs<T>() : Ref<T>();
        }
    }
};

template <class T>
struct Codec<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& out, ReadContext& c) {
        bool isNull = false;
        if (j.is_string() && c.fixups != nullptr && c.resolveObject) {
            // Paths are resolved once the whole file has been built.
            std::string path = j.get<std::string>();
            ReadContext saved = c;  // where the reference was written, for messages
            saved.fixups = nullptr;
            c.fixups->push_back([&out, path, saved]() mutable {
                GameObject* target = saved.resolveObject(path);
                if (target == nullptr) return saved.Fail("no object at path \"" + path + "\"");
                out = RefTraits<T>::From(*target);
                if (!out) saved.Fail("object \"" + path + "\" has no component of the expected type");
            });
            return true;
        }
        GameObject* target = ResolveReferenceTarget(j, c, isNull);
        if (isNull) {
            out.reset();
            return true;
        }
        if (target == nullptr) return false;
        out = RefTraits<T>::From(*target);
        if (!out) return c.Fail("the referenced object has no component of the expected type"), false;
        return true;
    }
    static Json Write(const Ref<T>& v) {
        if (!v) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return v->Path();
        } else {
            return v->gameObject().Path();
        }
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, const CloneMap& map) {
        T* const target = from.get();
        if (target == nullptr) {
            to = from;
            return;
        }
        const GameObject* original;
        if constexpr (std::is_same_v<T, GameObject>) {
            original = target;
        } else {
            original = &target->gameObject();
        }
        GameObject* copy = map.Map(original);
        if (copy == nullptr) {  // points outside the copied hierarchy: keep it
            to = from;
            return;
        }
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>) {
            to = RefTraits<T>::From(*copy);
        } else {
            // The same component slot on the copy. Where it holds a copy of the
            // same type, the target's type is known without asking.
            size_t index = original->IndexOf(*target);
            const auto& comps = copy->components();
            if (index >= comps.size()) {
                to = Ref<T>();
                return;
            }
            Component* made = comps[index].get();
            T* typed = nullptr;
            if constexpr (requires(Component * p) { static_cast<T*>(p); }) {
                typed = &made->type() == &original->components()[index]->type() ? static_cast<T*>(made)
                                                                                : ComponentCast<T>(made);
            } else {
                typed = ComponentCast<T>(made);
            }
            to = Ref<T>(comps[index], typed);
        }
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& out, ReadContext& c) {
        if (!j.is_array()) return c.Fail(std::string("expected an array, found ") + JsonKindName(j)), false;
        std::vector<T> values(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            FieldScope scope(c, "[" + std::to_string(i) + "]");
            ok = Codec<T>::Read(j[i], values[i], c) && ok;
        }
        // Swapping keeps the element addresses that deferred references point at,
        // even when an element failed.
        out.swap(values);
        // A list read again (an override of a template's list) leaves the earlier
        // read's deferred references pointing into the replaced elements: they
        // stay alive, unused, until those references have been resolved.
        if (c.fixups != nullptr && !values.empty())
            c.fixups->push_back([kept = std::make_shared<std::vector<T>>(std::move(values))] {});
        return ok;
    }
    static Json Write(const std::vector<T>& v) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(Codec<T>::Write(e));
        return out;
    }
    static void Copy(const std::vector<T>& from, std::vector<T>& to, const CloneMap& map) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) Codec<T>::Copy(from[i], to[i], map);
    }
};

}  // namespace rt

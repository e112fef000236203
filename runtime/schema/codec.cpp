/*
 * Holds the non-template half of the field codecs: float text conversion, fixed-length number
 * arrays, rotations, colours and the lookup behind object references. Readers return false after
 * reporting through the context, so a caller can go on to other fields and still know that this
 * one failed. Rotations and colour arrays both pass through ReadFloats, while colour objects use
 * the float codec channel by channel.
 */
#include "runtime/schema/codec.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace rt {

const char* JsonKindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "an array";
        case Json::value_t::string: return "a string";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        default: return "an unsupported value";
    }
}

double ShortestDouble(float v) {
    if (!std::isfinite(v)) return static_cast<double>(v);
    char buffer[32];
    // to_chars writes the shortest text that reads back as the same float, but no terminator. One
    // byte is held back for it because strtod needs one. For 0.1f the text is "0.1", so the result
    // is the double 0.1 and not 0.10000000149011612.
    auto result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, v);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

bool ReadFloats(const Json& j, float* out, int count, ReadContext& c) {
    if (!j.is_array() || j.size() != static_cast<size_t>(count)) {
        c.Fail("expected an array of " + std::to_string(count) + " numbers");
        return false;
    }
    // Elements are stored as they pass, so [1, "x", 3] fails with out[0] already set to 1. The
    // rotation and colour readers pass locals, which keeps their own output unchanged on failure.
    for (int i = 0; i < count; ++i) {
        if (!j[i].is_number()) {
            c.Fail("expected an array of " + std::to_string(count) + " numbers");
            return false;
        }
        double v = j[i].get<double>();
        // The limit lies below the largest float, about 3.4e38, so the cast further down cannot
        // overflow.
        if (!std::isfinite(v) || std::fabs(v) > 3.0e38) {
            c.Fail("number out of range");
            return false;
        }
        out[i] = static_cast<float>(v);
    }
    return true;
}

bool Codec<glm::quat>::Read(const Json& j, glm::quat& out, ReadContext& c) {
    glm::vec3 euler;
    if (!ReadFloats(j, &euler.x, 3, c)) return false;
    out = QuatFromEuler(euler);
    return true;
}

Json Codec<glm::quat>::Write(const glm::quat& v) {
    glm::vec3 e = EulerFromQuat(v);
    return Json::array({ShortestDouble(e.x), ShortestDouble(e.y), ShortestDouble(e.z)});
}

bool Codec<Color>::Read(const Json& j, Color& out, ReadContext& c) {
    if (j.is_array()) {
        if (j.size() == 3) {
            float rgb[3];
            if (!ReadFloats(j, rgb, 3, c)) return false;
            out = Color(rgb[0], rgb[1], rgb[2], 1.0f);
            return true;
        }
        // Any length other than three lands here, so a two-element array is reported as needing 4
        // numbers.
        float rgba[4];
        if (!ReadFloats(j, rgba, 4, c)) return false;
        out = Color(rgba[0], rgba[1], rgba[2], rgba[3]);
        return true;
    }
    if (!j.is_object()) {
        c.Fail(std::string("expected a colour object, found ") + JsonKindName(j));
        return false;
    }
    // Starting from the current colour lets an absent "a" keep the alpha already there. The copy
    // is stored back once all channels have passed.
    Color value = out;
    float* slots[4] = {&value.r, &value.g, &value.b, &value.a};
    const char* keys[4] = {"r", "g", "b", "a"};
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        auto it = j.find(keys[i]);
        if (it == j.end()) {
            if (i < 3) {
                FieldScope scope(c, keys[i]);
                c.Fail("missing");
                ok = false;
            }
            continue;
        }
        FieldScope scope(c, keys[i]);
        // The read comes before "&& ok" so that later channels are still checked after one has
        // failed.
        ok = Codec<float>::Read(*it, *slots[i], c) && ok;
    }
    if (ok) out = value;
    return ok;
}

Json Codec<Color>::Write(const Color& v) {
    Json out = Json::object();
    out["r"] = ShortestDouble(v.r);
    out["g"] = ShortestDouble(v.g);
    out["b"] = ShortestDouble(v.b);
    out["a"] = ShortestDouble(v.a);
    return out;
}

// A null result has two meanings, told apart by isNull: true for a JSON null, which is valid, and
// false for a failure already reported through the context.
GameObject* ResolveReferenceTarget(const Json& j, ReadContext& c, bool& isNull) {
    isNull = false;
    if (j.is_null()) {
        isNull = true;
        return nullptr;
    }
    if (j.is_object() && j.contains("template") && j["template"].is_string()) {
        if (!c.resolveTemplate) {
            c.Fail("templates cannot be referenced here");
            return nullptr;
        }
        GameObject* master = c.resolveTemplate(j["template"].get<std::string>());
        if (master == nullptr) c.Fail("no template \"" + j["template"].get<std::string>() + "\"");
        return master;
    }
    if (j.is_string()) {
        if (!c.resolveObject) {
            c.Fail("object paths cannot be resolved here");
            return nullptr;
        }
        GameObject* target = c.resolveObject(j.get<std::string>());
        if (target == nullptr) c.Fail("no object at path \"" + j.get<std::string>() + "\"");
        return target;
    }
    c.Fail(std::string("expected an object path, {\"template\": name} or null, found ") + JsonKindName(j));
    return nullptr;
}

}  // namespace rt

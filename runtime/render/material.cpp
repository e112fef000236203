/*
 * Stores a material's named colours and floats in two small lists and converts the whole material
 * to and from JSON. Lookups, setters and the Add methods all go through FindProperty: setters
 * change existing entries only, while Add also appends. The JSON reader works on a copy and uses
 * the Add methods, so a failed read leaves its target as it was.
 */
#include "runtime/render/material.hpp"

#include <algorithm>

namespace rt {

namespace {

// Linear search by exact name, null when absent. The pointer goes into the vector, so a later
// append may invalidate it.
template <class P>
const P* FindProperty(const std::vector<P>& list, std::string_view name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const P& p) { return p.name == name; });
    return it == list.end() ? nullptr : &*it;
}

template <class P>
P* FindProperty(std::vector<P>& list, std::string_view name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const P& p) { return p.name == name; });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

bool Material::HasColor(std::string_view property) const {
    return FindProperty(colors_, property) != nullptr;
}

Color Material::GetColor(std::string_view property) const {
    const MaterialColor* p = FindProperty(colors_, property);
    return p ? p->value : Color::Black();
}

bool Material::SetColor(std::string_view property, const Color& value) {
    MaterialColor* p = FindProperty(colors_, property);
    if (p == nullptr) return false;
    p->value = value;
    return true;
}

bool Material::HasFloat(std::string_view property) const {
    return FindProperty(floats_, property) != nullptr;
}

float Material::GetFloat(std::string_view property) const {
    const MaterialFloat* p = FindProperty(floats_, property);
    return p ? p->value : 0.0f;
}

bool Material::SetFloat(std::string_view property, float value) {
    MaterialFloat* p = FindProperty(floats_, property);
    if (p == nullptr) return false;
    p->value = value;
    return true;
}

// Replacing in place keeps names unique and the entry's position unchanged; only a new name goes
// to the end.
void Material::AddColor(std::string property, const Color& value) {
    if (MaterialColor* p = FindProperty(colors_, property)) {
        p->value = value;
        return;
    }
    colors_.push_back({std::move(property), value});
}

void Material::AddFloat(std::string property, float value) {
    if (MaterialFloat* p = FindProperty(floats_, property)) {
        p->value = value;
        return;
    }
    floats_.push_back({std::move(property), value});
}

// A declared main colour property hides the color field, so changing color alone then has no
// visible effect here.
Color Material::displayColor() const {
    const MaterialColor* p = FindProperty(colors_, kMainColorProperty);
    return p ? p->value : color;
}

bool Codec<Material>::Read(const Json& j, Material& out, ReadContext& c) {
    if (!j.is_object()) return c.Fail(std::string("expected an object, found ") + JsonKindName(j)), false;
    // Starting from the target's present values means absent keys keep them, and named properties
    // are merged into the existing ones rather than replacing the lists.
    Material m = out;
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        FieldScope scope(c, it.key());
        const std::string& key = it.key();
        if (key == "name") {
            // The read stands before "&& ok" so that it still runs after an earlier failure; one
            // pass then reports the problems of every key.
            ok = Codec<std::string>::Read(it.value(), m.name, c) && ok;
        } else if (key == "shader") {
            ok = Codec<std::string>::Read(it.value(), m.shader, c) && ok;
        } else if (key == "color") {
            ok = Codec<Color>::Read(it.value(), m.color, c) && ok;
        } else if (key == "colors" || key == "floats") {
            if (!it.value().is_object()) {
                c.Fail(std::string("expected an object of named values, found ") + JsonKindName(it.value()));
                ok = false;
                continue;
            }
            for (auto p = it.value().begin(); p != it.value().end(); ++p) {
                // Nested inside the outer scope, so a problem is reported under both the group and
                // the property name.
                FieldScope property(c, p.key());
                if (key == "colors") {
                    Color value;
                    if (Codec<Color>::Read(p.value(), value, c)) {
                        m.AddColor(p.key(), value);
                    } else {
                        ok = false;
                    }
                } else {
                    float value = 0;
                    if (Codec<float>::Read(p.value(), value, c)) {
                        m.AddFloat(p.key(), value);
                    } else {
                        ok = false;
                    }
                }
            }
        } else if (key != "comment") {
            // A "comment" key is accepted and dropped, so it does not survive a Read followed by
            // Write.
            c.Fail("unknown key");
            ok = false;
        }
    }
    // Commits all or nothing: one bad float among ten good values leaves the target untouched.
    if (ok) out = std::move(m);
    return ok;
}

// Writes every key, even for empty lists, using the same keys Read accepts. Reading the result
// into a material that already has other named properties keeps those too.
Json Codec<Material>::Write(const Material& m) {
    Json out = Json::object();
    out["name"] = m.name;
    out["shader"] = m.shader;
    out["color"] = Codec<Color>::Write(m.color);
    Json colors = Json::object();
    for (const MaterialColor& p : m.colors()) colors[p.name] = Codec<Color>::Write(p.value);
    out["colors"] = std::move(colors);
    Json floats = Json::object();
    for (const MaterialFloat& p : m.floats()) floats[p.name] = p.value;
    out["floats"] = std::move(floats);
    return out;
}

}  // namespace rt

#pragma once
// Base of everything drawn with a material. Each renderer owns its material
// instance, made from the named asset on first use: recolouring one renderer
// never shows on another, even when both started from the same asset.
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/component.hpp"
#include "runtime/render/material.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

// A renderer's material as scene files give it (the asset name) plus the
// instance it draws with. Copies of an object copy the instance, so a copy
// looks like its original at the moment it was made.
struct MaterialSlot {
    std::string name;
    std::optional<Material> instance;
};

template <>
struct Codec<MaterialSlot> {
    static bool Read(const Json& j, MaterialSlot& out, ReadContext& c) {
        if (!j.is_string())
            return c.Fail(std::string("expected a material name, found ") + JsonKindName(j)), false;
        out.name = j.get<std::string>();
        out.instance.reset();
        return true;
    }
    static Json Write(const MaterialSlot& v) { return v.name; }
    static void Copy(const MaterialSlot& from, MaterialSlot& to, const CloneMap&) { to = from; }
};

class Renderer : public Component {
  public:
    // This renderer's own instance; made from the asset the first time it is asked for.
    Material& material();
    const std::string& materialName() const { return slot_.name; }
    // Draw with a fresh instance of the named asset.
    void SetMaterial(std::string_view name);
    // Draw with a copy of `material` (one saved from a renderer earlier, say).
    void SetMaterial(const Material& material);

    template <class T>
    static void DeclareMaterial(Declaration<T>& d) {
        d.Field("material", &Renderer::slot_);
    }

  private:
    MaterialSlot slot_;
};

}  // namespace rt

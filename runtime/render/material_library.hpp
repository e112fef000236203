#pragma once
// Material assets by name: content/materials/<name>.json, else the built-in
// table. Each is read once per World and kept in its content cache.
#include <memory>
#include <optional>
#include <string_view>

#include "runtime/render/material.hpp"

namespace rt {

class World;

// The shared asset. A missing or damaged one is logged once, naming it, and
// stands in with the default look under the asked name. An empty name is the
// default material.
std::shared_ptr<const Material> LoadMaterial(World& world, std::string_view name);

// Materials every build has without content files ("Default").
std::optional<Material> BuiltInMaterial(std::string_view name);

inline constexpr const char* kDefaultMaterialName = "Default";

}  // namespace rt

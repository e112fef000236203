#pragma once
// The meshes the content names ("hex_prism", "soldier_3", ...), each built
// procedurally, and how the renderer treats them.
#include <optional>
#include <string_view>
#include <vector>

#include "app/desktop/model/mesh_data.hpp"

namespace hm_desktop {

struct MeshTraits {
    bool emissive = false;       // drawn at full brightness, unlit (bullets)
    bool fitToCollider = false;  // a unit cube stretched over the object's box collider (floors, walls)
    bool fitFootprint = false;   // stretched over the collider's width and depth only (lines on the ground)
    float spinDegreesPerSecond = 0;  // turned about its up axis for show (coins)
    bool fog = false;                // see-through, its opacity the material's "_FogIntensity"
};

struct MeshRecipe {
    MeshData mesh;
    MeshTraits traits;
};

// The recipe of a mesh name, or none for a name this front end does not know.
std::optional<MeshRecipe> BuildNamedMesh(std::string_view name);
// What an unknown name draws: a box, fitted to the object's collider when it has one.
MeshRecipe UnknownMeshRecipe();
// Every name BuildNamedMesh knows.
const std::vector<std::string_view>& KnownMeshNames();

}  // namespace hm_desktop

/*
 * Finds a mesh by name, or builds, uploads and keeps it on the first request.
 */
#include "app/desktop/gl/mesh_library.hpp"

namespace hm_desktop {

const MeshLibrary::Entry& MeshLibrary::Get(std::string_view name) {
    auto it = entries_.find(std::string(name));
    if (it != entries_.end()) return *it->second;
    std::optional<MeshRecipe> recipe = BuildNamedMesh(name);
    const bool known = recipe.has_value();
    if (!known) {
        // The box is stored under the unknown name too, so later requests find it and do not warn
        // again.
        recipe = UnknownMeshRecipe();
        if (warn_) warn_("No mesh named \"" + std::string(name) + "\"; it is drawn as a box");
    }
    auto entry = std::make_unique<Entry>(Entry{GpuMesh(recipe->mesh), recipe->traits, known});
    // The entry lives on the heap, so this reference survives both the move and a later rehash of
    // the map.
    const Entry& ref = *entry;
    entries_.emplace(std::string(name), std::move(entry));
    return ref;
}

}  // namespace hm_desktop

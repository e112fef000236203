#include "runtime/render/material_library.hpp"
#include "runtime/platform/log.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/core/world.hpp"
#include "runtime/schema/content_library.hpp"

namespace rt {

std::optional<Material> BuiltInMaterial(std::string_view name) {
    if (name == kDefaultMaterialName) {
        Material m;
        m.name = kDefaultMaterialName;
        return m;
    }
    return std::nullopt;
}

std::shared_ptr<const Material> LoadMaterial(World& world, std::string_view name) {
    ContentLibrary& content = world.content();
    const std::string key(name.empty() ? std::string_view(kDefaultMaterialName) : name);
    if (auto cached = content.Cached<Material>(key)) return cached;

    std::shared_ptr<Material> made;
    auto path = content.PathOf("materials", key, ".json");
    std::error_code ec;
    // A present but damaged file does not fall back to a built-in of the same name, since that
    // lookup sits in the other branch. The error code keeps a failing file check from throwing.
    if (path && std::filesystem::is_regular_file(*path, ec)) {
        std::vector<Problem> problems;
        if (auto json = content.ReadJson(*path, problems)) {
            ReadContext c;
            c.file = path->string();
            c.problems = &problems;
            Material m;
            if (Codec<Material>::Read(*json, m, c)) {
                // The cache key wins over any name written in the file.
                m.name = key;
                made = std::make_shared<Material>(std::move(m));
            }
        }
        if (!made) {
            std::string why = problems.empty() ? path->string() : problems.front().Text();
            if (problems.size() > 1) why += " (and " + std::to_string(problems.size() - 1) + " more)";
            world.log().Warning("Material \"" + key + "\" is damaged, drawn with the default look: " + why);
        }
    } else if (auto builtIn = BuiltInMaterial(key)) {
        made = std::make_shared<Material>(std::move(*builtIn));
    } else {
        world.log().Warning("Material \"" + key + "\" not found (no materials/" + key +
                            ".json and no built-in material of that name), drawn with the default look");
    }
    if (!made) {
        // This dereference relies on BuiltInMaterial recognising kDefaultMaterialName.
        made = std::make_shared<Material>(*BuiltInMaterial(kDefaultMaterialName));
        made->name = key;
    }
    content.Store<Material>(key, made);
    return made;
}

}  // namespace rt

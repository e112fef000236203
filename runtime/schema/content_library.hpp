#pragma once
// The game's content folder: scenes, templates, data assets. Files are read on
// first use and kept for the whole run; templates are kept as master copies
// that never come alive and are copied by instantiation.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "runtime/schema/json.hpp"
#include "runtime/schema/read_context.hpp"

namespace rt {

class World;
class GameObject;

class ContentLibrary {
  public:
    ContentLibrary(World& world, std::filesystem::path root);
    ~ContentLibrary();
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // A file below the content folder; names with ".." or absolute paths are refused.
    std::optional<std::filesystem::path> PathOf(std::string_view folder, std::string_view name,
                                                std::string_view extension) const;

    // Parses a JSON file; on failure adds a problem naming the file.
    std::optional<Json> ReadJson(const std::filesystem::path& file, std::vector<Problem>& problems) const;

    bool SceneExists(std::string_view sceneName) const;
    std::filesystem::path ScenePath(std::string_view sceneName) const;

    // The master copy of a template, built on first use; nullptr with problems listed.
    GameObject* Template(const std::string& name, std::vector<Problem>& problems);

    // A data asset from data/<name>.json, parsed once.
    const Json* DataAsset(const std::string& name, std::vector<Problem>* problems = nullptr);

    // Loaded assets of any type, cached by name (animation controllers, for instance).
    template <class T>
    std::shared_ptr<T> Cached(const std::string& key) const {
        auto it = cache_.find({typeid(T), key});
        return it == cache_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    template <class T>
    void Store(const std::string& key, std::shared_ptr<T> asset) {
        cache_[{typeid(T), key}] = std::move(asset);
    }

    // Depth guard for templates inside templates.
    static constexpr int kMaxTemplateDepth = 16;

  private:
    World& world_;
    std::filesystem::path root_;
    std::map<std::string, GameObject*> templates_;
    std::set<std::string> failedTemplates_;
    std::set<std::string> loadingTemplates_;
    std::map<std::string, Json> dataAssets_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
};

}  // namespace rt

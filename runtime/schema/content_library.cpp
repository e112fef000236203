#include "runtime/schema/content_library.hpp"

#include <fstream>
#include <sstream>

#include "runtime/core/world.hpp"
#include "runtime/schema/json_release.hpp"
#include "runtime/schema/json_text.hpp"
#include "runtime/schema/scene_builder.hpp"

namespace rt {

ContentLibrary::ContentLibrary(World& world, std::filesystem::path root) : world_(world), root_(std::move(root)) {}

ContentLibrary::~ContentLibrary() {
    for (auto& asset : dataAssets_) ReleaseJson(asset.second);
}

std::optional<std::filesystem::path> ContentLibrary::PathOf(std::string_view folder, std::string_view name,
                                                            std::string_view extension) const {
    if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find("..") != std::string_view::npos || name.front() == '.' || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    return root_ / std::filesystem::path(folder) / (std::string(name) + std::string(extension));
}

std::optional<Json> ContentLibrary::ReadJson(const std::filesystem::path& file, std::vector<Problem>& problems) const {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problems.push_back(Problem{file.string(), "", "", "cannot be opened"});
        return std::nullopt;
    }
    // One read of the whole file where its size is known.
    std::string text;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size >= 0 && in) {
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
    } else {
        in.clear();
        std::ostringstream all;
        all << in.rdbuf();
        text = std::move(all).str();
    }
    try {
        return ParseJsonText(text);
    } catch (const Json::exception& e) {  // syntax errors, and numbers too large to hold
        problems.push_back(Problem{file.string(), "", "", std::string("not valid JSON: ") + e.what()});
        return std::nullopt;
    }
}

std::filesystem::path ContentLibrary::ScenePath(std::string_view sceneName) const {
    auto path = PathOf("scenes", sceneName, ".json");
    return path ? *path : std::filesystem::path();
}

bool ContentLibrary::SceneExists(std::string_view sceneName) const {
    auto path = PathOf("scenes", sceneName, ".json");
    std::error_code ec;
    return path && std::filesystem::is_regular_file(*path, ec);
}

GameObject* ContentLibrary::Template(const std::string& name, std::vector<Problem>& problems) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    auto path = PathOf("templates", name, ".json");
    if (!path) {
        problems.push_back(Problem{"", "", "", "\"" + name + "\" is not a valid template name"});
        return nullptr;
    }
    if (failedTemplates_.count(name) != 0) {
        problems.push_back(Problem{path->string(), "", "", "template could not be loaded (see the first report)"});
        return nullptr;
    }
    if (loadingTemplates_.count(name) != 0) {
        problems.push_back(Problem{path->string(), "", "", "template contains itself"});
        return nullptr;
    }
    if (static_cast<int>(loadingTemplates_.size()) >= kMaxTemplateDepth) {
        problems.push_back(Problem{path->string(), "", "", "templates nested too deeply"});
        return nullptr;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec)) {
        problems.push_back(Problem{path->string(), "", "", "no template named \"" + name + "\""});
        failedTemplates_.insert(name);
        return nullptr;
    }
    size_t before = problems.size();
    auto json = ReadJson(*path, problems);
    GameObject* master = nullptr;
    if (json) {
        loadingTemplates_.insert(name);
        SceneBuilder builder(world_, problems);
        master = builder.BuildTemplate(path->string(), *json);
        loadingTemplates_.erase(name);
        ReleaseJson(*json);
    }
    if (problems.size() != before || master == nullptr) {
        if (master != nullptr) {
            world_.DestroyNow(*master);
            world_.FreeDestroyed();
        }
        failedTemplates_.insert(name);
        return nullptr;
    }
    templates_[name] = master;
    return master;
}

const Json* ContentLibrary::DataAsset(const std::string& name, std::vector<Problem>* problems) {
    if (auto it = dataAssets_.find(name); it != dataAssets_.end()) return &it->second;
    std::vector<Problem> local;
    auto path = PathOf("data", name, ".json");
    if (!path) {
        local.push_back(Problem{"", "", "", "\"" + name + "\" is not a valid data asset name"});
    } else if (auto json = ReadJson(*path, local)) {
        return &(dataAssets_[name] = std::move(*json));
    }
    for (const auto& p : local) world_.log().Warning(p.Text());
    if (problems != nullptr) problems->insert(problems->end(), local.begin(), local.end());
    return nullptr;
}

}  // namespace rt

/*
 * Finds content files under one root folder, parses them and keeps the results by name. Names
 * become paths only through PathOf, which may refuse them; ReadJson then yields either JSON or a
 * reported problem. Templates are built into master objects and can ask for further templates
 * while building, so Template steers by three records: finished, failed and loading. Data assets
 * stay as parsed JSON until the library is destroyed.
 */
#include "runtime/schema/content_library.hpp"

#include <cstdio>

#include "runtime/core/detail/world_access.hpp"
#include "runtime/core/world.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/schema/json_release.hpp"
#include "runtime/schema/json_text.hpp"
#include "runtime/schema/scene_builder.hpp"

namespace rt {

ContentLibrary::ContentLibrary(World& world, std::filesystem::path root)
    : world_(world), root_(std::move(root)) {}

ContentLibrary::~ContentLibrary() {
    for (auto& asset : dataAssets_) ReleaseJson(asset.second);
}

std::optional<std::filesystem::path> ContentLibrary::PathOf(std::string_view folder, std::string_view name,
                                                            std::string_view extension) const {
    // The raw name is checked before any path is formed: "enemies/boss" and ".hidden" are refused,
    // and so is "a..b", because a double dot anywhere counts.
    if (name.empty() || name.find('/') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name.find("..") != std::string_view::npos ||
        name.front() == '.' || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    // The extension is appended as text, so "v1.2" becomes "v1.2.json" and keeps its own dot.
    return root_ / std::filesystem::path(folder) / (std::string(name) + std::string(extension));
}

namespace {

// The whole file, or nothing when it cannot be opened.
std::optional<std::string> ReadFileText(const std::filesystem::path& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) return std::nullopt;
    std::string text;
    // One read where the size is known, then whatever may follow it.
    long size = 0;
    if (std::fseek(in, 0, SEEK_END) == 0) {
        size = std::ftell(in);
        std::rewind(in);
    }
    // Files above 64L << 20 (67,108,864) bytes, and those whose size is unknown, skip the single
    // read and come in wholly through the loop below.
    if (size > 0 && size <= (64L << 20)) {
        text.resize(static_cast<size_t>(size));
        // Trims the text to what was actually read, so no zero bytes stay at the end if the file
        // came up short.
        text.resize(std::fread(text.data(), 1, text.size(), in));
    }
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), in)) > 0;) text.append(buffer, got);
    std::fclose(in);
    return text;
}

}  // namespace

std::optional<Json> ContentLibrary::ReadJson(const std::filesystem::path& file,
                                             std::vector<Problem>& problems) const {
    std::optional<std::string> read = ReadFileText(file);
    if (!read) {
        problems.push_back(Problem{file.string(), "", "", "cannot be opened"});
        return std::nullopt;
    }
    const std::string& text = *read;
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
        problems.push_back(
            Problem{path->string(), "", "", "template could not be loaded (see the first report)"});
        return nullptr;
    }
    // With A containing B and B containing A, the inner request for A stops here. The problem it
    // adds makes B fail and then A, each recorded as failed by its own call.
    if (loadingTemplates_.count(name) != 0) {
        problems.push_back(Problem{path->string(), "", "", "template contains itself"});
        return nullptr;
    }
    // Names leave the set when their build ends, so its size is the current nesting depth. The
    // name refused here is not marked as failed and can still load from a shallower place.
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
    // The caller's list may already hold problems, so success is judged by whether it grew.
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
    // One new problem is enough to reject a template even when a master was built; that master is
    // destroyed so that no partial object stays in the world.
    if (problems.size() != before || master == nullptr) {
        if (master != nullptr) {
            detail::WorldAccess::DestroyNow(world_, *master);
            detail::WorldAccess::FreeDestroyed(world_);
        }
        failedTemplates_.insert(name);
        return nullptr;
    }
    templates_[name] = master;
    return master;
}

const Json* ContentLibrary::DataAsset(const std::string& name, std::vector<Problem>* problems) {
    if (auto it = dataAssets_.find(name); it != dataAssets_.end()) return &it->second;
    // Collected apart from the caller's list so that just this call's problems are logged. A
    // failure is not remembered: the next request tries the file again.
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

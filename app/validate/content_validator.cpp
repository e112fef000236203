#include "app/validate/content_validator.hpp"

#include <algorithm>

#include "game/flow/data.hpp"
#include "game/flow/data_file.hpp"
#include "game/game_types.hpp"
#include "runtime/animation/animator_controller.hpp"
#include "runtime/core/world.hpp"
#include "runtime/schema/codec.hpp"
#include "runtime/schema/content_library.hpp"
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The checker builds objects; none of them may touch the player's data folder.
class ScratchFolder {
public:
    ScratchFolder()
        : path_(fs::temp_directory_path() / ("hexmarch-validate-" + std::to_string(::getpid()))) {}
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::vector<fs::path> JsonFiles(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

void CheckData(rt::World& world, ContentReport& report) {
    const fs::path file = world.content().root() / "data" / "Data.json";
    auto json = world.content().ReadJson(file, report.problems);
    ++report.filesChecked;
    if (!json) return;
    Data data;
    rt::ReadContext c;
    c.file = file.string();
    c.problems = &report.problems;
    if (!json->is_object()) {
        c.Fail("expected a JSON object");
        return;
    }
    // The asset is ours: unknown keys there are mistakes, not old versions.
    rt::RecordFields<Data>().ReadObject(&data, *json, c, true);
    for (const std::string& problem : data_file::CheckTuning(data)) c.Fail(problem);

    const fs::path flagsFile = world.content().root() / "data" / "Flags.json";
    ++report.filesChecked;
    if (auto flags = world.content().ReadJson(flagsFile, report.problems)) {
        rt::ReadContext fc;
        fc.file = flagsFile.string();
        fc.problems = &report.problems;
        std::vector<std::string> pictures;
        if (!flags->is_object() || !flags->contains("pictures")) {
            fc.Fail("expected {\"pictures\": [...]}");
        } else {
            rt::FieldScope scope(fc, "pictures");
            rt::Codec<std::vector<std::string>>::Read((*flags)["pictures"], pictures, fc);
        }
        if (data.CountriesList.size() > pictures.size()) {
            rt::ReadContext dc = c;
            dc.field = "CountriesList";
            dc.Fail("holds " + std::to_string(data.CountriesList.size()) + " countries but only " +
                    std::to_string(pictures.size()) + " flag pictures ship in data/Flags.json");
        }
    }
}

void CheckLevels(rt::World& world, ContentReport& report) {
    const fs::path opening = world.content().root() / "scenes" / "Opening.json";
    auto json = world.content().ReadJson(opening, report.problems);
    if (!json || !json->is_object() || !json->contains("objects")) return;
    int levelCount = 0;
    for (const auto& object : (*json)["objects"]) {
        if (!object.is_object() || !object.contains("components")) continue;
        for (const auto& component : object["components"]) {
            if (component.value("type", "") != "LevelManager") continue;
            if (component.contains("fields") && component["fields"].contains("levelCount") &&
                component["fields"]["levelCount"].is_number_integer())
                levelCount = component["fields"]["levelCount"].get<int>();
        }
    }
    if (levelCount < 2) {
        report.problems.push_back(
            rt::Problem{opening.string(), "LevelManager", "LevelManager.levelCount", "must name at least 2 levels"});
        return;
    }
    for (int i = 1; i <= levelCount; ++i) {
        const std::string scene = "Level " + std::to_string(i);
        if (!world.SceneExists(scene))
            report.problems.push_back(rt::Problem{opening.string(), "LevelManager", "LevelManager.levelCount",
                                                  "counts " + std::to_string(levelCount) + " levels but \"" + scene +
                                                      "\" does not exist"});
    }
}

}  // namespace

ContentReport ValidateContent(const fs::path& contentRoot) {
    ContentReport report;
    ScratchFolder data;
    rt::WorldOptions options;
    options.contentRoot = contentRoot;
    options.types = MakeGameTypes();
    options.platform.dataFolder = data.path();
    rt::World world(std::move(options));

    CheckData(world, report);
    for (const fs::path& file : JsonFiles(contentRoot / "templates")) {
        ++report.filesChecked;
        world.CheckTemplate(file.stem().string(), report.problems);
    }
    for (const fs::path& file : JsonFiles(contentRoot / "scenes")) {
        ++report.filesChecked;
        world.CheckScene(file.stem().string(), report.problems);
    }
    for (const fs::path& file : JsonFiles(contentRoot / "animation")) {
        ++report.filesChecked;
        auto json = world.content().ReadJson(file, report.problems);
        if (!json) continue;
        std::vector<std::string> warnings;
        rt::ParseAnimatorController(*json, file.stem().string(), file.string(), report.problems, warnings);
        for (const std::string& w : warnings) report.problems.push_back(rt::Problem{file.string(), "", "", w});
    }
    CheckLevels(world, report);

    // Each broken template is reported where it was first read.
    std::vector<rt::Problem> unique;
    for (const rt::Problem& p : report.problems) {
        bool seen = std::any_of(unique.begin(), unique.end(), [&](const rt::Problem& q) { return q.Text() == p.Text(); });
        if (!seen && p.message.find("see the first report") == std::string::npos) unique.push_back(p);
    }
    report.problems = std::move(unique);
    return report;
}

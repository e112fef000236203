#include "app/headless/headless_app.hpp"

#include <iostream>

#include "app/headless/report_writer.hpp"
#include "game/game_types.hpp"
#include "runtime/core/world.hpp"

namespace {

void PrintProblems(const std::vector<rt::Problem>& problems) {
    for (const auto& p : problems) std::cerr << "hexmarch: " << p.Text() << '\n';
}

}  // namespace

int RunHeadless(const HeadlessOptions& options) {
    rt::WorldOptions worldOptions;
    worldOptions.contentRoot = options.contentRoot;
    worldOptions.types = MakeGameTypes();
    worldOptions.platform.dataFolder = options.dataFolder;
    worldOptions.platform.seed = options.seed;
    worldOptions.platform.echoLog = options.echoLog;
    rt::World world(std::move(worldOptions));

    ReportWriter report(options.reportFile);
    if (!report.ok()) {
        std::cerr << "hexmarch: cannot write the report file " << options.reportFile << '\n';
        return 2;
    }
    world.OnSceneLoaded([&](const std::string& scene) {
        report.Write({{"event", "scene-loaded"}, {"scene", scene}, {"frame", world.time().frameCount}});
    });
    world.platform().storage().OnWritten([&](const std::string& file) {
        report.Write({{"event", "saved"}, {"file", file}, {"frame", world.time().frameCount}});
    });

    std::vector<rt::Problem> problems;
    if (!world.LoadSceneNow(options.openingScene, &problems)) {
        PrintProblems(problems);
        return 1;
    }
    int status = 0;
    for (int64_t frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        world.Step(kHeadlessFrameSeconds);
        if (!world.loadProblems().empty()) {
            PrintProblems(world.loadProblems());
            report.Write({{"event", "error"}, {"message", world.loadProblems().front().Text()},
                          {"frame", world.time().frameCount}});
            status = 1;
            break;
        }
        if (world.quitRequested()) break;
    }
    world.ApplicationQuit();
    return status;
}

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <random>

#include "game/flow/data_file.hpp"
#include "game/flow/database.hpp"
#include "runtime/core/world.hpp"
#include "runtime/core/world_options.hpp"
#include "runtime/platform/platform_services.hpp"
#include "tests/game/support/game_world.hpp"
#include "tests/support/skip_on_web.hpp"

namespace {

// A child saves progress as fast as it can; the parent kills it at random
// moments. Whatever instant the kill lands on, the file must hold one whole
// record: the one before or the one after, never a mixture, never nothing.
TEST(CrashSafeSave, AKilledSaveLeavesTheOldOrTheNewRecord) {
    HEXMARCH_SKIP_ON_WEB("node runs one process: no fork, no kill");
    hm_test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "Database.txt";
    Data defaults;
    {
        hm_test::GameWorld gw;
        defaults = *Database::DefaultAsset(*gw);
    }
    std::mt19937 pick(12345);
    int lastSeen = 0;
    constexpr int kKills = 200;
    for (int round = 0; round < kKills; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            rt::WorldOptions options;
            options.contentRoot = hm_test::ContentFolder();
            options.types = MakeGameTypes();
            options.platform.dataFolder = folder.path();
            rt::World world(std::move(options));
            Database& db = Database::Instance(world);
            char go = 1;
            if (write(ready[1], &go, 1) != 1) _exit(3);
            // Level and scene index move together, so a mixture would show.
            for (int n = db.GetLevelData().Level + 1;; ++n) {
                db.GetLevelData().Level = n;
                db.GetLevelData().SceneIndex = n;
                db.SaveData();
            }
        }
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 3000)(pick)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string text = hm_test::ReadText(file);
        ASSERT_FALSE(text.empty()) << "round " << round;
        auto outcome = data_file::Parse(text, defaults);
        ASSERT_FALSE(outcome.damaged) << "round " << round << ": " << text.substr(0, 120);
        const LevelData& level = outcome.data.LevelData;
        ASSERT_EQ(level.Level, level.SceneIndex) << "round " << round;
        ASSERT_GE(level.Level, lastSeen) << "progress never goes back";
        lastSeen = level.Level;
    }
    // A fresh start sweeps the temporary files the killed writers left behind.
    {
        hm_test::GameWorld gw;
        rt::Storage storage(folder.path(), gw->log());
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

}  // namespace

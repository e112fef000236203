/*
 * Runs the game without a window: it builds a world from the options, steps it by a fixed 1/60
 * second at a time and turns the outcome into an exit status. Before each step the frame's input
 * is filled in from a replay log or by the built-in player, then recorded if asked. Listeners on
 * the world, its storage and its sound write to the report as things happen. They are registered
 * before the opening scene loads, so that this first load is reported too.
 */
#include "app/headless/headless_app.hpp"

#include <iostream>
#include <optional>

#include "app/headless/autoplay_player.hpp"
#include "app/headless/level_report.hpp"
#include "app/headless/report_writer.hpp"
#include "game/game_types.hpp"
#include "runtime/audio/audio_system.hpp"
#include "runtime/core/world.hpp"
#include "runtime/core/world_options.hpp"
#include "runtime/input/input_recorder.hpp"
#include "runtime/input/input_replayer.hpp"
#include "runtime/platform/platform_services.hpp"

namespace {

void PrintProblems(const std::vector<rt::Problem>& problems) {
    for (const auto& p : problems) std::cerr << "hexmarch: " << p.Text() << '\n';
}

}  // namespace

// Returns 0 for a run that ended normally, 1 when the replay log or a scene could not be loaded, 2
// when the report or the recording could not be written, and 3 when a level attempt ran past its
// deadline.
int RunHeadless(const HeadlessOptions& options) {
    std::optional<rt::InputReplayer> replay;
    uint64_t seed = options.seed;
    if (!options.replayFile.empty()) {
        std::vector<rt::InputLogProblem> logProblems;
        replay = rt::InputReplayer::Load(options.replayFile, logProblems);
        if (!replay) {
            for (const auto& p : logProblems) std::cerr << "hexmarch: " << p.Text() << '\n';
            return 1;
        }
        seed = replay->header().seed;  // the recorded run's seed, or it would not be the same run
    }

    rt::WorldOptions worldOptions;
    worldOptions.contentRoot = options.contentRoot;
    worldOptions.types = MakeGameTypes();
    worldOptions.platform.dataFolder = options.dataFolder;
    worldOptions.platform.seed = seed;
    worldOptions.platform.echoLog = options.echoLog;
    rt::World world(std::move(worldOptions));

    ReportWriter report(options.reportFile);
    // With no report file named the writer is disabled and still counts as ok, so only a named
    // file that cannot be opened stops the run here.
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
    // No audio device here: sounds are recorded, not played.
    if (options.reportSounds)
        world.System<rt::AudioSystem>().OnPlayed([&](const std::string& sound, int64_t frame) {
            report.Write({{"event", "sound"}, {"sound", sound}, {"frame", frame}});
        });

    // Before the opening scene: the report hears the menu buttons before the
    // level manager saves and loads the scene they ask for.
    LevelReport levels(world, report, options.printLevels ? &std::cout : nullptr, options.reportMemory);
    std::vector<rt::Problem> problems;
    if (!world.LoadSceneNow(options.openingScene, &problems)) {
        PrintProblems(problems);
        return 1;
    }
    std::optional<AutoPlayer> player;
    // A replay wins over the built-in player, since both would supply the input of the same frame.
    // A style name that is not known falls back to careful.
    if (!options.autoplay.empty() && !replay)
        player.emplace(world, AutoPlayer::StyleNamed(options.autoplay).value_or(AutoPlayer::Style::Careful),
                       seed);

    std::optional<rt::InputRecorder> recorder;
    // The header keeps the seed because a replay takes its seed from there.
    if (!options.recordFile.empty()) recorder.emplace(rt::InputLogHeader{world.input().screenSize(), seed});

    // A run of level attempts that stops making progress must not hang: each
    // attempt gets five minutes of game time.
    constexpr int64_t kFramesPerAttempt = 5 * 60 * 60;
    // Counted in loop frames: 5 * 60 * 60 is 18000. An attempt that finishes at frame 1000 moves
    // the deadline to 19000.
    int64_t attemptDeadline = kFramesPerAttempt;
    int attemptsSeen = 0;

    int status = 0;
    for (int64_t frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        // Only a run bounded by levels alone needs this guard; with a frame count the loop ends by
        // itself.
        if (options.levels >= 0 && options.frames < 0) {
            if (levels.finishedAttempts() != attemptsSeen) {
                attemptsSeen = levels.finishedAttempts();
                attemptDeadline = frame + kFramesPerAttempt;
            } else if (frame >= attemptDeadline) {
                std::cerr << "hexmarch: level attempt " << attemptsSeen + 1 << " (\""
                          << world.activeSceneName() << "\") did not end within five minutes of game time\n";
                report.Write({{"event", "error"},
                              {"message", "level attempt did not end"},
                              {"frame", world.time().frameCount}});
                status = 3;
                // Leaves the loop instead of returning, so the open attempt is still flushed and
                // the recording still saved.
                break;
            }
        }
        // Replay and recorder both key their input by the world's frame count, read before the
        // step, and not by the loop counter.
        const int64_t worldFrame = world.time().frameCount;
        if (replay) {
            replay->Feed(worldFrame, world.input());
            if (options.frames < 0 && replay->finished(worldFrame) && world.input().frame().touches.empty()) {
                // A replay without a frame count ends with its log.
                break;
            }
        }
        if (player) world.input().SetFrame(player->NextFrame());
        // Comes after the input is set and before the step, so the log holds what the world is
        // about to see.
        if (recorder) recorder->Record(worldFrame, world.input().frame(), world.input().screenSize());
        world.Step(kHeadlessFrameSeconds);
        // A scene can also load during a step, so problems are looked for after each one. All go
        // to the error stream, the first also to the report.
        if (!world.loadProblems().empty()) {
            PrintProblems(world.loadProblems());
            report.Write({{"event", "error"},
                          {"message", world.loadProblems().front().Text()},
                          {"frame", world.time().frameCount}});
            status = 1;
            break;
        }
        if (world.quitRequested()) break;
        if (world.platform().pause().paused()) {
            // No player here can resume (a replayed run's pause button): saved as for a pause, then
            // resumed at once, as the run that was recorded went on from where it paused.
            world.ApplicationPause(true);
            world.ApplicationPause(false);
            world.platform().pause().Set(false);
        }
        // Tested after the step, so a limit of 0 still runs one frame.
        if (options.levels >= 0 && levels.finishedAttempts() >= options.levels) break;
    }
    levels.Flush();
    world.ApplicationQuit();
    if (recorder) {
        if (rt::FileResult saved = recorder->Save(options.recordFile); !saved.ok) {
            std::cerr << "hexmarch: " << saved.error << '\n';
            // An earlier failure keeps its status: 3 stays 3, while 0 becomes 2.
            status = status == 0 ? 2 : status;
        }
    }
    return status;
}

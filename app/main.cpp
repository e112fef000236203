// hexmarch: a hexagon-squad action game.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>

#ifdef HEXMARCH_TOOLS
#include "app/balance/balance_command.hpp"
#include "app/preview/preview_command.hpp"
#endif
#include "app/headless/headless_app.hpp"
#ifdef HEXMARCH_DESKTOP
#include "app/desktop/app/desktop_app.hpp"
#include "app/desktop/app/frame_bench.hpp"
#endif
#include "app/validate/content_validator.hpp"

#ifndef HEXMARCH_INSTALLED_DATA
// Reads the command line and hands over to one way of running: a subcommand, the frame benchmark,
// the window or the headless run. The options are first bound to plain variables and structs, and
// nothing is run until parsing has succeeded. After that the order of the tests decides:
// subcommands return first, then the desktop front end gets its chance where it is built in, and
// the headless run is what remains. Requests that need a window end with status 2 when there is
// none, instead of quietly running headless.
#define HEXMARCH_INSTALLED_DATA "../share/hexmarch"
#endif

namespace {

// One of the game's own files or folders as installed beside the program
// (<prefix>/bin/hexmarch reads <prefix>/share/hexmarch/...), wherever the
// prefix is; empty when the program does not run from an install.
std::filesystem::path Installed(const char* name) {
    // The overloads taking an error code do not throw, so a system without /proc simply counts as
    // not installed.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    // With the default data path, /usr/bin/hexmarch looks for "content" at
    // /usr/bin/../share/hexmarch/content, which is normalised to /usr/share/hexmarch/content. The
    // link names the real executable, so starting the program through a symbolic link elsewhere
    // still finds its data.
    const std::filesystem::path path =
        (self.parent_path() / HEXMARCH_INSTALLED_DATA / name).lexically_normal();
    return std::filesystem::exists(path, error) ? path : std::filesystem::path();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"hexmarch: lead your hexagon squad down the track, then win the arena"};
    HeadlessOptions options;
    // An installed program reads its installed content; one run from its build folder, the source tree's.
    const std::filesystem::path installedContent = Installed("content");
    // Set before parsing as the default; --content replaces it further down.
    options.contentRoot =
        installedContent.empty() ? std::filesystem::path(HEXMARCH_CONTENT_DIR) : installedContent;
    bool headless = false;
    std::string dataDir, contentDir;
    cli.add_flag("--headless", headless, "Run without a window, on a virtual clock at 60 frames per second");
    cli.add_option("--data-dir", dataDir,
                   "Folder for progress and preferences (default: $XDG_DATA_HOME/hexmarch)");
    cli.add_option(
        "--content", contentDir,
        "Folder holding the game's content (default: the installed content, else the source tree's)");
    cli.add_option("--frames", options.frames, "Quit after this many frames (default: run until quit)");
    cli.add_option("--levels", options.levels, "Quit once this many level attempts have ended at their menu");
    cli.add_option("--seed", options.seed, "Seed of the random source; the same seed gives the same run");
    cli.add_option("--report", options.reportFile, "Write what happened as JSON lines to this file");
    cli.add_flag("--report-sounds", options.reportSounds, "Add every sound started to the report (headless)");
    cli.add_flag(
        "--report-memory", options.reportMemory,
        "Add the resident memory to each level-ended line (a figure of the machine, not of the game)");
    cli.add_option("--record", options.recordFile, "Record the run's input to this file");
    cli.add_option("--replay", options.replayFile, "Play a recorded input log back (its seed is used)");
    // The value may be left out: a bare --autoplay means careful. Without the option the string
    // stays empty and no built-in player is made.
    cli.add_option("--autoplay", options.autoplay,
                   "Let the built-in player play: careful, careless or idle (no joystick in the arena)")
        ->expected(0, 1)
        ->default_str("careful")
        ->check(CLI::IsMember({"careful", "careless", "idle"}));
    // The leading "!" makes this a negated flag: giving --quiet stores false in echoLog, which is
    // true by default.
    cli.add_flag("!--quiet", options.echoLog, "Do not print log lines");
    std::string screenshot;
    cli.add_option("--screenshot", screenshot,
                   "Draw the frames (--frames, default 60) in a window, save the last as this PNG, quit");
    // Zero means the option was not given; the check below refuses zero and negative numbers from
    // the user, so "> 0" is enough to tell later.
    int64_t benchFrames = 0;
    cli.add_option(
           "--bench-frames", benchFrames,
           "Let the built-in player play this many frames in a 1280x720 window without vsync, then print the "
           "median and 99th-percentile frame time of the runner and of the battle")
        ->check(CLI::PositiveNumber);
    std::string windowSize;
    cli.add_option("--window", windowSize,
                   "Open the window at this size, WIDTHxHEIGHT (default: a phone held upright)")
        ->check([](const std::string& text) {
            // The fourth conversion is there to catch trailing text: "1280x720" converts three
            // items and passes, "1280x720p" converts four and "1280" only one, and both are
            // refused. An empty string tells CLI11 that the value is valid; anything else is its
            // error message.
            int w = 0, h = 0;
            char x = 0, rest = 0;
            return std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && (x == 'x' || x == 'X') &&
                           w > 0 && h > 0
                       ? std::string()
                       : "expected WIDTHxHEIGHT, as 1280x720";
        });
    auto* validate =
        cli.add_subcommand("validate", "Check every content file the game reads and list each problem");
    std::string validatePath;
    validate->add_option("PATH", validatePath, "The content folder to check (default: the game's own)");
#ifdef HEXMARCH_TOOLS
    auto* balance = cli.add_subcommand(
        "balance", "Let the built-in players try levels many times; write a page of charts");
    BalanceOptions balanceOptions;
    // The subcommand has its own content folder, starting from the source tree's, and its own
    // --content option.
    balanceOptions.contentRoot = HEXMARCH_CONTENT_DIR;
    balance->add_option("--levels", balanceOptions.levels, "The levels to play, as 1-12 or 1,4,7-9")
        ->capture_default_str();
    balance->add_option("--seeds", balanceOptions.seeds, "Play each level with the seeds 1 to N")
        ->capture_default_str();
    balance
        ->add_option("--players", balanceOptions.players,
                     "The built-in players: careful, careless, idle, separated by commas")
        ->capture_default_str();
    balance->add_option("--jobs", balanceOptions.jobs, "Attempts played at once (default: one per core)");
    balance->add_option("--content", balanceOptions.contentRoot, "Folder holding the game's content");
    // Required only when the balance subcommand is used; the other ways of running do not ask for
    // it.
    balance
        ->add_option("--out", balanceOptions.outDir, "Folder for index.html, attempts.csv and summary.json")
        ->required();
    balance->add_flag("--check", balanceOptions.check,
                      "Fail when a level's careful win rate is outside its targetWinRate band");
    auto* preview = cli.add_subcommand("preview", "Draw a level's track from above, from its description");
    PreviewOptions previewOptions;
    preview
        ->add_option("DESCRIPTION", previewOptions.description,
                     "A level description, content/levels/level_NN.json")
        ->required();
    preview
        ->add_option("--out", previewOptions.out, "The picture to write: .svg, or .png (drawn by chromium)")
        ->required();
    preview->add_option("--content", previewOptions.contentRoot,
                        "The content folder for colours and the arena (default: the description's own)");
#endif
    // This macro returns from main itself on a parse error or after printing the help, so the code
    // below can rely on checked values.
    CLI11_PARSE(cli, argc, argv);

#ifdef HEXMARCH_TOOLS
    if (balance->parsed()) return RunBalance(balanceOptions);
    if (preview->parsed()) return RunPreview(previewOptions);
#endif

    if (validate->parsed()) {
        ContentReport report =
            ValidateContent(validatePath.empty() ? options.contentRoot : std::filesystem::path(validatePath));
        for (const auto& p : report.problems) std::cout << p.Text() << '\n';
        std::cout << report.filesChecked << " files checked, " << report.problems.size() << " problems\n";
        // A non-zero status for any problem lets a script or build step fail on bad content.
        return report.problems.empty() ? 0 : 1;
    }
    if (!dataDir.empty()) options.dataFolder = dataDir;
    if (!contentDir.empty()) options.contentRoot = contentDir;

#ifdef HEXMARCH_DESKTOP
    DesktopOptions desktop;
    // Outside an install the path is empty and the desktop options keep their own font setting.
    if (std::filesystem::path font = Installed("fonts/DejaVuSans.ttf"); !font.empty())
        desktop.fontFile = font.string();
    if (!windowSize.empty()) {
        char x = 0;
        // The result needs no test, as the option's check has already accepted this text; x only
        // takes up the separator.
        std::sscanf(windowSize.c_str(), "%d%c%d", &desktop.windowSize.x, &x, &desktop.windowSize.y);
    }
    if (benchFrames > 0) {
        if (headless || !DisplayConfigured()) {
            std::cerr << "hexmarch: --bench-frames draws in a window and needs a display (try xvfb-run)\n";
            return 2;
        }
        // Copied only now, once the data and content folders have been settled, because later
        // changes to options would not reach the copy.
        desktop.run = options;
        return hm_desktop::RunFrameBench(desktop, benchFrames);
    }
    if (!headless && DisplayConfigured()) {
        desktop.run = options;
        if (!screenshot.empty()) {
            desktop.screenshotFile = screenshot;
            // For a screenshot --frames says how many frames to draw, not when to quit. With
            // --frames 120, screenshotFrames becomes 120 and the copy's own limit goes back to -1,
            // so that it does not end the run as well.
            if (options.frames >= 0) desktop.screenshotFrames = options.frames;
            desktop.run.frames = -1;
        }
        // An empty result means that no window could be opened. The frame limit was changed in the
        // copy only, so the headless run below still has the user's options as given.
        if (std::optional<int> status = RunDesktop(desktop)) return *status;
        std::cerr << "hexmarch: no window could be opened; running headless\n";
    }
#endif
    // A build with the desktop front end has already returned for this option, so only a build
    // without it gets here.
    if (benchFrames > 0) {
        std::cerr << "hexmarch: --bench-frames needs the desktop front end, which this build lacks\n";
        return 2;
    }
    // Reached with --headless, without a display or after the window failed to open; a headless
    // run draws nothing that could be saved.
    if (!screenshot.empty()) {
        std::cerr << "hexmarch: --screenshot needs a display and the desktop front end\n";
        return 2;
    }
    return RunHeadless(options);
}

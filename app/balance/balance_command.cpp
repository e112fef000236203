/*
 * Carries out one balance run from checked options to written results. It parses the lists, reads
 * the level descriptions for target bands and pictures, plays every combination of level, player
 * and seed, and sums the attempts up. The summary feeds both the page and the flag lines, so the
 * two agree on which levels are outside their band. Bad options and unreadable descriptions end
 * the run before the first attempt is played, while failed attempts and flagged levels are
 * reported after the files are written.
 */
#include "app/balance/balance_command.hpp"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "app/balance/attempt_runner.hpp"
#include "app/balance/attempts_csv.hpp"
#include "app/balance/balance_page.hpp"
#include "app/balance/balance_summary.hpp"
#include "app/balance/progress_bar.hpp"
#include "app/preview/level_description.hpp"
#include "app/preview/track_picture.hpp"
#include "runtime/platform/atomic_file.hpp"

namespace {

constexpr const char* kName = "hexmarch balance: ";

// The cores this process may run on (taskset narrows them).
int UsableCores() {
    // The affinity mask is asked first because hardware_concurrency need not respect it; that one
    // may also return 0 when the count is unknown, hence the lower bound of 1.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Replaces the file as one step, so a reader does not meet a half-written one, and reports a
// failure itself; the caller needs just the result.
bool Write(const std::filesystem::path& file, const std::string& text) {
    rt::FileResult written = rt::ReplaceFileAtomically(file, text);
    if (!written) std::cerr << kName << written.error << '\n';
    return written.ok;
}

}  // namespace

int RunBalance(const BalanceOptions& options) {
    // All the option checks come before the output folder is made, so a mistyped option leaves
    // nothing behind.
    const std::optional<std::vector<int>> levels = ParseLevelList(options.levels);
    if (!levels) {
        std::cerr << kName << "--levels: expected level numbers from 1, as 1-12 or 1,4,7-9; found \""
                  << options.levels << "\"\n";
        return 2;
    }
    const std::optional<std::vector<std::string>> players = ParsePlayerList(options.players);
    if (!players) {
        std::cerr << kName << "--players: expected careful, careless or idle, separated by commas; found \""
                  << options.players << "\"\n";
        return 2;
    }
    if (options.seeds < 1) {
        std::cerr << kName << "--seeds: at least 1\n";
        return 2;
    }
    std::error_code ec;
    // A folder that already exists is no error here, so a run can write into an earlier run's
    // folder.
    std::filesystem::create_directories(options.outDir, ec);
    if (ec) {
        std::cerr << kName << options.outDir.string() << ": cannot make the folder: " << ec.message() << '\n';
        return 2;
    }

    // The levels' descriptions give the target bands and the pictures.
    SummaryInput input;
    input.levels = *levels;
    input.players = *players;
    input.seeds = options.seeds;
    std::vector<std::pair<int, std::string>> pictures;
    std::vector<std::string> notes;
    std::string lookError;
    const std::optional<TrackLook> look = ReadTrackLook(options.contentRoot, lookError);
    // Without the look the run goes on; it costs the pictures and leaves a note on the page.
    if (!look) notes.push_back("No track pictures: " + lookError);
    for (int level : *levels) {
        const std::filesystem::path file = LevelDescriptionPath(options.contentRoot, level);
        // A missing description is tolerated with a note, but one that exists and cannot be read
        // ends the run below, as its target band would otherwise be lost silently.
        if (!std::filesystem::exists(file)) {
            notes.push_back("Level " + std::to_string(level) + " has no description (" + file.string() +
                            "): no target band, no picture.");
            continue;
        }
        DescriptionRead read = ReadLevelDescription(file);
        if (!read.level) {
            std::cerr << kName << read.error << '\n';
            return 2;
        }
        // Levels without a target rate get no entry in the map.
        if (read.level->targetWinRate) input.targets[level] = *read.level->targetWinRate;
        if (look) pictures.push_back({level, TrackSvg(*read.level, *look)});
    }

    // Level is the outer loop, then player, then seed. The runner fills the entries in place, so
    // CSV rows and failure messages keep this order whatever order the children end in. The
    // default options give 12 levels x 2 players x 20 seeds = 480 attempts.
    for (int level : *levels)
        for (const std::string& player : *players)
            for (int seed = 1; seed <= options.seeds; ++seed) {
                BalanceAttempt attempt;
                attempt.level = level;
                attempt.player = player;
                attempt.seed = static_cast<uint64_t>(seed);
                input.attempts.push_back(std::move(attempt));
            }

    // A jobs option of 0 or less means one job per usable core.
    const int jobs = options.jobs > 0 ? options.jobs : UsableCores();
    const auto started = std::chrono::steady_clock::now();
    // Drawn on stderr, which leaves stdout to the closing line; the last argument tells whether
    // stderr is a terminal.
    ProgressBar progress(static_cast<int>(input.attempts.size()), std::cerr, isatty(STDERR_FILENO) == 1);
    std::string error;
    AttemptRunnerSetup setup;
    setup.contentRoot = options.contentRoot;
    setup.jobs = jobs;
    const bool played = PlayAttempts(
        setup, input.attempts, [&](int done) { progress.Update(done); }, error);
    // Called whether or not the run succeeded, and before any error text goes to the same stream.
    progress.Finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Nothing is summed up or written when the runner gave up, even if some attempts had been
    // played.
    if (!played) {
        std::cerr << kName << error << '\n';
        return 2;
    }

    const rt::Json summary = Summarize(input);
    // Used twice, as the first note on the page and in the closing line on stdout; snprintf cuts
    // the text rather than overrun the buffer.
    char timing[160];
    std::snprintf(timing, sizeof timing, "%zu attempts in %.1f s of wall time, %d at once.",
                  input.attempts.size(), seconds, jobs);
    notes.insert(notes.begin(), timing);
    BalancePageInput page;
    // The page input holds a pointer, so `summary` must stay alive and unchanged until BalancePage
    // returns.
    page.summary = &summary;
    page.pictures = pictures;
    page.notes = notes;
    // The || chain stops at the first file that cannot be written, so the later ones are then not
    // attempted.
    if (!Write(options.outDir / "summary.json", summary.dump(2) + "\n") ||
        !Write(options.outDir / "attempts.csv", AttemptsCsv(input.attempts)) ||
        !Write(options.outDir / "index.html", BalancePage(page)))
        return 2;

    int status = 0;
    int failed = 0;
    for (const BalanceAttempt& a : input.attempts) {
        if (a.ok()) continue;
        // Ten failures are spelled out and the rest counted: 13 failures give ten lines and "3
        // more attempts failed".
        if (++failed <= 10)
            std::cerr << kName << "level " << a.level << ", " << a.player << " player, seed " << a.seed
                      << ": " << a.error << '\n';
        status = 1;
    }
    if (failed > 10) std::cerr << kName << failed - 10 << " more attempts failed\n";
    const std::vector<std::string> flags = FlagLines(summary);
    // Flagged levels are printed either way; without --check they are marked as notes and leave
    // the exit status alone.
    for (const std::string& line : flags)
        std::cerr << kName << (options.check ? "" : "note: ") << line << '\n';
    if (options.check) {
        // The bands are compared with the careful player's win rate, so a check without that
        // player has nothing to judge and returns 2.
        if (std::find(players->begin(), players->end(), "careful") == players->end()) {
            std::cerr << kName << "--check needs the careful player, whose win rate the bands are for\n";
            return 2;
        }
        if (!flags.empty()) status = 1;
    }
    std::cout << kName << timing << " Wrote " << (options.outDir / "index.html").string()
              << ", attempts.csv and summary.json"
              << (flags.empty() ? "" : "; " + std::to_string(flags.size()) + " levels outside their band")
              << '\n';
    return status;
}

/*
 * Runs a list of attempts as child processes and writes each outcome back into the same list
 * entry. The level's starting data is prepared once per level, then one loop in the parent starts
 * children until the job limit is reached, waits for one to end and collects its report. A child
 * and the parent share nothing but the attempt's own folder: the parent writes the progress file
 * before the fork and reads the report and error output after the child has ended. A child that
 * cannot be started ends the starting of further ones, while a child that fails marks just its own
 * attempt.
 */
#include "app/balance/attempt_runner.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "app/balance/child_process.hpp"
#include "app/headless/headless_app.hpp"
#include "runtime/platform/atomic_file.hpp"

namespace {

using rt::Json;

// A file's text alone; the read's other results are dropped, so callers judge by the text.
std::string ReadText(const std::filesystem::path& file) { return rt::ReadWholeFile(file).text; }

// The attempt's "level-ended" line, or the report's error line.
Json EndedLine(const std::filesystem::path& report, std::string& reported) {
    // A report that was never written opens as a failed stream, so the loop is skipped and the
    // result is null.
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) {
        // With exceptions off, a malformed line such as a half-written last one comes back as
        // discarded and is passed over.
        Json parsed = Json::parse(line, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) continue;
        if (parsed.value("event", "") == "level-ended") return parsed;
        // Reading goes on after an error line, so a later error replaces an earlier one and a
        // later "level-ended" line still wins.
        if (parsed.value("event", "") == "error") reported = parsed.value("message", "");
    }
    return nullptr;
}

std::string FirstLine(const std::string& text) {
    // Without a newline `end` is npos, and substr then takes the whole text.
    const std::size_t end = text.find('\n');
    return text.substr(0, end);
}

// The attempts' data folders are thrown away, so the game's flushed saves
// need not reach a disk: in memory where the machine has a place for it,
// unless TMPDIR says otherwise.
std::filesystem::path ScratchRoot() {
    std::error_code ec;
    if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm", ec) &&
        access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    // On POSIX this follows TMPDIR, which is why a set TMPDIR must skip the branch above.
    return std::filesystem::temp_directory_path();
}

// Owns the run's temporary folder: made in the constructor, removed with all its contents in the
// destructor. An empty path means it could not be made, and then `error` has been set.
class WorkFolder {
  public:
    explicit WorkFolder(std::string& error) {
        const std::filesystem::path root = ScratchRoot();
        std::string pattern = (root / "hexmarch-balance-XXXXXX").string();
        // mkdtemp needs the six X's at the end of the pattern and overwrites them in place, so
        // `pattern` holds the real name afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            error = "cannot make a work folder in " + root.string();
            return;
        }
        path_ = pattern;
    }
    ~WorkFolder() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace

// `error` must come in empty, since the loop below starts attempts just while it is empty and the
// return value is read from it.
bool PlayAttempts(const AttemptRunnerSetup& setup, std::vector<BalanceAttempt>& attempts,
                  const std::function<void(int)>& done, std::string& error) {
    const std::filesystem::path dataFile = setup.contentRoot / "data" / "Data.json";
    Json data = Json::parse(ReadText(dataFile), nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        error = dataFile.string() + ": cannot be read as the game's data";
        return false;
    }
    WorkFolder work(error);
    if (work.path().empty()) return false;

    // The progress file of a player about to start each level: the built-in
    // data with the level counter and the scene at that level.
    std::map<int, std::string> progress;
    for (const BalanceAttempt& a : attempts) {
        if (progress.count(a.level)) continue;
        // Each level gets its own copy of the data, and "LevelData" is replaced as a whole: for
        // level 3 it becomes an object with Level 3 and SceneIndex 3.
        Json start = data;
        start["LevelData"] = {{"Level", a.level}, {"SceneIndex", a.level}};
        progress[a.level] = start.dump(2);
    }

    // Children not yet collected, from process id to the attempt's index; its size is the number
    // of jobs in use.
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0;
    int finished = 0;
    auto folderOf = [&](std::size_t i) { return work.path() / ("attempt-" + std::to_string(i)); };
    auto start = [&](std::size_t i) {
        BalanceAttempt& a = attempts[i];
        const std::filesystem::path folder = folderOf(i);
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the fork.
        std::ofstream(folder / "Database.txt", std::ios::binary) << progress[a.level];
        HeadlessOptions run;
        run.contentRoot = setup.contentRoot;
        run.dataFolder = folder;
        run.autoplay = a.player;
        run.levels = 1;
        run.seed = a.seed;
        run.reportFile = (folder / "report.jsonl").string();
        run.echoLog = false;
        run.printLevels = false;
        std::string why;
        std::optional<pid_t> pid =
            ForkChild([&run] { return RunHeadless(run); }, {}, folder / "stderr.txt", why);
        if (!pid) {
            a.error = why;
            return false;
        }
        // Recorded by pid because children end in any order, and the pid is what ties an ended
        // child to its attempt.
        running[*pid] = i;
        return true;
    };
    auto collect = [&](std::size_t i, int status) {
        BalanceAttempt& a = attempts[i];
        const std::filesystem::path folder = folderOf(i);
        std::string reported;
        a.ended = EndedLine(folder / "report.jsonl", reported);
        // An exit status of 0 is not enough: without a "level-ended" line the attempt fails too,
        // with "exit status 0" and the reason if one is found.
        if (status != 0 || !a.ok()) {
            std::string why = reported.empty() ? FirstLine(ReadText(folder / "stderr.txt")) : reported;
            a.error = "exit status " + std::to_string(status) + (why.empty() ? "" : ": " + why);
            // A child that reported the level's end and then failed must not count as played, so
            // its line is dropped and ok() turns false.
            if (status != 0) a.ended = nullptr;
        }
        std::error_code ec;
        // Must follow the reads above. Removing each folder here keeps the scratch space to the
        // attempts still running.
        std::filesystem::remove_all(folder, ec);
        done(++finished);
    };

    // At least one job, or the inner loop would start nothing and the run would end with no
    // attempt played.
    const std::size_t jobs = static_cast<std::size_t>(std::max(1, setup.jobs));
    // With 2 jobs and 3 attempts, 0 and 1 start, the first to end frees a place for 2, and the
    // loop then waits for the rest. After a failed start nothing new begins, but the running
    // children are still collected.
    while ((error.empty() && next < attempts.size()) || !running.empty()) {
        while (error.empty() && running.size() < jobs && next < attempts.size()) {
            const std::size_t i = next++;
            if (!start(i)) {
                error = attempts[i].error;
                break;
            }
        }
        if (running.empty()) break;
        std::optional<ChildEnd> ended = WaitForChild();
        if (!ended) break;
        auto it = running.find(ended->pid);
        // A child that is not in the map was not started by this loop, so its end is ignored.
        if (it == running.end()) continue;
        const std::size_t i = it->second;
        // The entry goes before another child starts, as the system may give an ended child's pid
        // to a new one.
        running.erase(it);
        collect(i, ended->status);
    }
    // After a failed start `next` is already past the attempt that failed, which keeps its own
    // error; those behind it are marked as not played.
    for (std::size_t i = next; i < attempts.size(); ++i)
        if (attempts[i].error.empty()) attempts[i].error = "not played: " + error;
    return error.empty();
}

/*
 * Runs work in child processes and reduces how each one ended to a single number. StartChild
 * spawns a program and ForkChild runs a function in a copy of this process; both return the pid at
 * once and leave the waiting to the caller. WaitForChild collects whichever child ends first,
 * while RunChild waits for the one it started. Standard input is /dev/null in either kind of
 * child.
 */
#include "app/balance/child_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

extern char** environ;

namespace {

// An exit with 3 gives 3; an end by signal 9 gives 128 + 9 = 137.
int EndStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

bool Redirect(int fd, const std::filesystem::path& file, int flags) {
    const std::string name = file.empty() ? "/dev/null" : file.string();
    const int opened = open(name.c_str(), flags, 0644);
    if (opened < 0) return false;
    const bool ok = dup2(opened, fd) >= 0;
    close(opened);
    return ok;
}

}  // namespace

std::optional<pid_t> StartChild(const std::string& program, const std::vector<std::string>& arguments,
                                const std::filesystem::path& stdoutFile,
                                const std::filesystem::path& stderrFile, std::string& error) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so it is built after the last insertion: growing the
    // vector later could move them.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = stdoutFile.empty() ? "/dev/null" : stdoutFile.string();
    const std::string err = stderrFile.empty() ? "/dev/null" : stderrFile.string();
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    // Returns its error number instead of setting errno, so the message is made from that result.
    const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        error = "cannot start " + program + ": " + std::strerror(failed);
        return std::nullopt;
    }
    return pid;
}

std::optional<pid_t> ForkChild(const std::function<int()>& work, const std::filesystem::path& stdoutFile,
                               const std::filesystem::path& stderrFile, std::string& error) {
    // What is buffered now would otherwise be written twice.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        error = std::string("cannot start a child process: ") + std::strerror(errno);
        return std::nullopt;
    }
    if (pid > 0) return pid;
    // Only the child gets here. It ends with 120 when a redirection fails, and work is then not
    // run.
    int status = 120;
    if (Redirect(STDIN_FILENO, {}, O_RDONLY) &&
        Redirect(STDOUT_FILENO, stdoutFile, O_WRONLY | O_CREAT | O_TRUNC) &&
        Redirect(STDERR_FILENO, stderrFile, O_WRONLY | O_CREAT | O_TRUNC))
        status = work();
    // _exit does not flush these buffers, so without this the last output of work would be lost.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // The parent's exit handlers are the parent's: leave without them.
    _exit(status);
}

// Nothing once no children are left to wait for; a wait broken off by a signal is taken up again.
std::optional<ChildEnd> WaitForChild() {
    int raw = 0;
    pid_t pid;
    do {
        pid = waitpid(-1, &raw, 0);
    } while (pid < 0 && errno == EINTR);
    if (pid < 0) return std::nullopt;
    return ChildEnd{pid, EndStatus(raw)};
}

// The child's output is discarded. Waiting for its own pid leaves the ends of other children to
// WaitForChild.
std::optional<int> RunChild(const std::string& program, const std::vector<std::string>& arguments,
                            std::string& error) {
    std::optional<pid_t> pid = StartChild(program, arguments, {}, {}, error);
    if (!pid) return std::nullopt;
    int raw = 0;
    pid_t ended;
    do {
        ended = waitpid(*pid, &raw, 0);
    } while (ended < 0 && errno == EINTR);
    if (ended < 0) {
        error = std::string("lost the child process: ") + std::strerror(errno);
        return std::nullopt;
    }
    return EndStatus(raw);
}

#pragma once
// Starts child processes with their output sent to files, and waits for
// them. The balance tool plays each attempt in a child of its own: the game's
// event bus is process-wide, so two worlds must not share a process.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The child's pid, or nothing (and `error` says why). Empty paths go to /dev/null.
std::optional<pid_t> StartChild(const std::string& program, const std::vector<std::string>& arguments,
                                const std::filesystem::path& stdoutFile,
                                const std::filesystem::path& stderrFile, std::string& error);

// A copy of this process that runs `work` and exits with its result. The
// caller must have no other threads and no world of its own: the copy starts
// from the caller's state, with the libraries already loaded.
std::optional<pid_t> ForkChild(const std::function<int()>& work, const std::filesystem::path& stdoutFile,
                               const std::filesystem::path& stderrFile, std::string& error);

struct ChildEnd {
    pid_t pid = -1;
    int status = 0;  // the exit status, or 128 + the signal that ended it
};
// Waits for any child to end.
std::optional<ChildEnd> WaitForChild();
// Starts a child and waits for that one; its end status, or nothing when it could not start.
std::optional<int> RunChild(const std::string& program, const std::vector<std::string>& arguments,
                            std::string& error);

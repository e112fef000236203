#pragma once
// Starts a program as a child process with its output sent to files, and
// waits for children. The balance tool plays each attempt in a child of its
// own: the game's event bus is process-wide, so two worlds must not share a
// process.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The child's pid, or nothing (and `error` says why). Empty paths go to /dev/null.
std::optional<pid_t> StartChild(const std::string& program, const std::vector<std::string>& arguments,
                                const std::filesystem::path& stdoutFile,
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

// This program's own executable, to start copies of it.
std::string OwnExecutable();

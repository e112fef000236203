#pragma once
// Checks every content file the game would read and lists each problem with
// its file, object path and field.
#include <filesystem>
#include <vector>

#include "runtime/schema/read_context.hpp"

struct ContentReport {
    std::vector<rt::Problem> problems;
    int filesChecked = 0;
};

ContentReport ValidateContent(const std::filesystem::path& contentRoot);

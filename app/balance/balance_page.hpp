#pragma once
// index.html of a balance run: one page that needs nothing from anywhere
// else, its charts inline SVG drawn from the run's summary, and the picture
// of every level played.
#include <string>
#include <utility>
#include <vector>

#include "runtime/schema/json.hpp"

struct BalancePageInput {
    const rt::Json* summary = nullptr;
    std::vector<std::pair<int, std::string>> pictures;  // level, its SVG (empty when it could not be drawn)
    std::vector<std::string> notes;  // lines about the run: how long it took, pictures missing
};

std::string BalancePage(const BalancePageInput& input);

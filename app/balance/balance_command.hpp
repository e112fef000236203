#pragma once
// `hexmarch balance`: plays the chosen levels with every seed and built-in
// player, and writes index.html, attempts.csv and summary.json.
#include "app/balance/balance_options.hpp"

// The exit status: 0, 1 when attempts failed or (with --check) a level is
// outside its band, 2 when the run could not be made.
int RunBalance(const BalanceOptions& options);

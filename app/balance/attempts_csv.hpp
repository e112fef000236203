#pragma once
// attempts.csv: one row per attempt, the player and seed and then the fields
// of its "level-ended" line in the order the game writes them (a list such as
// the rivals' levels joined by spaces); a failed attempt has its error instead.
#include <string>
#include <vector>

#include "app/balance/balance_attempt.hpp"

std::string AttemptsCsv(const std::vector<BalanceAttempt>& attempts);

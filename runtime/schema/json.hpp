#pragma once
#include <nlohmann/json.hpp>

namespace rt {
// Keys keep the order in which they were written or declared.
using Json = nlohmann::ordered_json;
}  // namespace rt

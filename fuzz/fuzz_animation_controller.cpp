// Animation controller reader: any bytes, no crash.
#include <cstddef>
#include <cstdint>

#include "runtime/animation/animator_controller.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    rt::Json json = rt::Json::parse(bytes, bytes + size, nullptr, false);
    if (json.is_discarded()) return 0;
    std::vector<rt::Problem> problems;
    std::vector<std::string> warnings;
    rt::AnimatorController controller =
        rt::ParseAnimatorController(json, "fuzz", "fuzz.json", problems, warnings);
    if (!controller.valid && problems.empty()) __builtin_trap();  // an invalid result always says why
    return 0;
}

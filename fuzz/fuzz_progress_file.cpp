// The progress file reader must take any bytes without crashing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/flow/data_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const Data defaults = [] {
        Data d;
        d.ColorData.HexColors.assign(kSoldierKindCount, rt::Color{});
        d.SoldiersTransformLevels = {1, 10, 25, 50, 100, 200, 400};
        d.NamesList = {"Ava"};
        d.EndingData.EndingsList.resize(1);
        return d;
    }();
    std::string text(reinterpret_cast<const char*>(bytes), size);
    data_file::ReadOutcome outcome = data_file::Parse(text, defaults);
    // What comes out is always fit to play on and writes back as a record.
    if (outcome.data.ColorData.HexColors.size() < static_cast<size_t>(kSoldierKindCount)) __builtin_trap();
    if (outcome.data.NamesList.empty() || outcome.data.SoldiersTransformLevels.empty()) __builtin_trap();
    (void)data_file::Serialize(outcome.data, false);
    return 0;
}

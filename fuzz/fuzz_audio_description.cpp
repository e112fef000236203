// Audio description reader: any bytes, no crash; whatever it accepts synthesises.
#include <cstddef>
#include <cstdint>

#include "runtime/audio/sound_description.hpp"
#include "runtime/audio/synthesiser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    rt::Json json = rt::Json::parse(bytes, bytes + size, nullptr, false);
    if (json.is_discarded()) return 0;
    std::vector<rt::Problem> problems;
    const rt::AudioFileDescription file = rt::ParseAudioFile(json, "fuzz.json", problems);
    // A low rate keeps each input quick; the arithmetic is the same at any rate.
    constexpr int kRate = 2000;
    for (const auto& [name, sound] : file.sounds) rt::Synthesise(sound, kRate, 1.0f);
    for (const auto& [name, music] : file.music)
        rt::Sequence(music, kRate, [&](std::string_view instrument) -> const rt::SoundDescription* {
            for (const auto& [n, s] : file.sounds)
                if (n == instrument) return &s;
            return nullptr;
        });
    if (!file.leftOut.empty() && problems.empty()) __builtin_trap();  // a sound left out always says why
    return 0;
}

#pragma once
// A one-beep sound bank with a looping tune on that beep, and a way to hear
// how loud the mixer is, for tests of what plays and what stays silent.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "runtime/audio/mixer.hpp"
#include "runtime/audio/sound_bank.hpp"
#include "runtime/schema/json.hpp"

namespace hm_test {

// "beep" lasts a tenth of a second; the music "tune" plays it once a bar.
inline std::shared_ptr<const rt::SoundBank> BeepBank(std::vector<rt::Problem>& problems) {
    return std::make_shared<rt::SoundBank>(rt::SoundBank::FromJson(
        {{"audio/t.json",
          rt::Json::parse(R"({"sounds": {"beep": {"duration": 0.1, "layers": [{"attack": 0}]}},
            "music": {"tune": {"tracks": [{"instrument": "beep", "notes": "A4 ."}]}}})")}},
        rt::SoundBank::Samples::Make, problems));
}

// The loudest sample of the next tenth of a second the mixer gives (a whole beep).
inline float Loudest(rt::Mixer& mixer) {
    std::vector<float> out(2 * 4800);
    mixer.Mix(out.data(), 4800);
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s));
    return peak;
}

}  // namespace hm_test

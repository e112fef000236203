// Mixing cost: 32 voices (pitched, panned, so every one interpolates) and the
// music loop in the middle of a cross-fade, into one 10 ms stereo block at
// 48 kHz, the block an audio device asks for. The sounds are the game's own,
// synthesised from content/audio. Reports the heap allocations per block,
// which must be 0: the mix runs on the audio thread.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "alloc_counter.hpp"
#include "runtime/audio/mixer.hpp"
#include "runtime/audio/sound_bank.hpp"

namespace {

constexpr int kVoices = 32;
constexpr std::size_t kBlockFrames = 480;  // 10 ms at 48 kHz

void BM_AudioMix(benchmark::State& state) {
    std::vector<rt::Problem> problems;
    const rt::SoundBank bank = rt::SoundBank::Load(std::string(HEXMARCH_CONTENT_DIR) + "/audio",
                                                   rt::SoundBank::Samples::Make, problems);
    const rt::SoundBuffer* run = bank.Find("music-run");
    const rt::SoundBuffer* arena = bank.Find("music-arena");
    // The longest effects, so voices stay busy between top-ups.
    std::vector<const rt::SoundBuffer*> effects;
    for (const char* name : {"special-attack", "lose", "win", "fever-start", "gate-open", "soldier-death"})
        if (const rt::SoundBuffer* b = bank.Find(name)) effects.push_back(b);
    if (!problems.empty() || run == nullptr || arena == nullptr || effects.empty()) {
        state.SkipWithError("the game's sounds did not load");
        return;
    }
    rt::Mixer mixer({48000, kVoices});
    std::vector<float> block(2 * kBlockFrames);
    mixer.PlayMusic(*run, 0.0f);
    int next = 0;
    auto topUp = [&] {
        for (int v = mixer.activeVoices(); v < kVoices; ++v, ++next)
            mixer.Play(*effects[static_cast<size_t>(next) % effects.size()],
                       {0.3f, 0.8f + 0.013f * static_cast<float>(next % 31),
                        -0.9f + 0.06f * static_cast<float>(next % 31)});
    };
    topUp();
    mixer.Mix(block.data(), kBlockFrames);
    int64_t blocks = 0, voices = 0;
    const auto before = hm_bench::AllocationCount();
    for (auto _ : state) {
        topUp();
        // A cross-fade of three seconds every six, between the two loops.
        if (blocks % 600 == 0) mixer.PlayMusic((blocks / 600) % 2 == 0 ? *arena : *run, 3.0f);
        mixer.Mix(block.data(), kBlockFrames);
        benchmark::DoNotOptimize(block.data());
        voices += mixer.activeVoices();
        ++blocks;
    }
    hm_bench::ReportAllocationsPerIteration(state, before, "allocs_per_block");
    state.counters["voices"] = blocks > 0 ? static_cast<double>(voices) / static_cast<double>(blocks) : 0.0;
}
BENCHMARK(BM_AudioMix)->Unit(benchmark::kMicrosecond);

}  // namespace

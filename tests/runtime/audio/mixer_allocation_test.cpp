// Its own program: it replaces the global operator new to count allocations.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "runtime/audio/mixer.hpp"

namespace {
std::atomic<long> g_news{0};
}

// Zero bytes are asked for as one, because malloc(0) may return null and that would be taken for a
// failure. Relaxed order is enough for a plain count.
void* operator new(std::size_t size) {
    g_news.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(MixerAllocation, MixingAllocatesNothing) {
    rt::SoundBuffer sound;
    sound.samples.assign(48000, 0.1f);
    rt::SoundBuffer loop = sound, next = sound;
    rt::Mixer mixer;
    std::vector<float> out(2 * 480);
    // Read only after the buffers, the mixer and the output exist, so their own allocations are
    // not counted.
    const long before = g_news.load();
    for (int block = 0; block < 50; ++block) {
        // Eight plays in each of 50 blocks make 400, far more than can sound at once, which forces
        // voices to be taken over.
        for (int v = 0; v < 8; ++v) mixer.Play(sound, {0.5f, 1.0f + 0.1f * v, 0.0f});
        if (block == 10) mixer.PlayMusic(loop, 0.5f);
        if (block == 20) mixer.PlayMusic(next, 0.5f);
        mixer.Mix(out.data(), 480);
    }
    EXPECT_EQ(g_news.load() - before, 0);
    EXPECT_EQ(mixer.activeVoices(), mixer.voiceCount());  // it did mix, and stole
}

}  // namespace

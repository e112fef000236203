/*
 * Renders sound descriptions into float samples. Synthesise adds the layers of a sound into one
 * zeroed buffer, each layer running an oscillator or noise source through an optional filter and
 * an envelope. Sequence calls Synthesise for the pitches a track uses and mixes the results into a
 * loop buffer. Both clamp only after everything is summed, so intermediate sums may exceed the
 * range -1 to 1.
 */
#include "runtime/audio/synthesiser.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace rt {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float Envelope(const SoundLayer& l, float t, float length) {
    // Returning early at t >= length keeps untilEnd positive below, so a zero release never
    // divides. A zero attack or decay likewise skips its branch.
    if (t < 0 || t >= length) return 0;
    float level;
    if (t < l.attack) {
        level = t / l.attack;
    } else if (t < l.attack + l.decay) {
        // Falls linearly from 1 to the sustain level: with attack 0.1, decay 0.2 and sustain 0.5,
        // t = 0.2 gives 1 - 0.5 * 0.1 / 0.2 = 0.75.
        level = 1.0f - (1.0f - l.sustain) * (t - l.attack) / l.decay;
    } else {
        level = l.sustain;
    }
    const float untilEnd = length - t;
    // Release scales whatever level was reached, so it may overlap the attack or decay.
    if (untilEnd < l.release) level *= untilEnd / l.release;
    return level;
}

float Oscillator(Wave wave, float phase, float duty) {  // phase in [0, 1)
    switch (wave) {
        case Wave::Sine: return std::sin(kTwoPi * phase);
        case Wave::Square: return phase < duty ? 1.0f : -1.0f;
        case Wave::Triangle: return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
        case Wave::Saw: return 2.0f * phase - 1.0f;
        case Wave::Noise: break;
    }
    return 0;
}

// A sweep moves exponentially, as the ear hears pitch and brightness.
float Swept(float from, float to, float progress) {
    // A target of zero or less means no sweep. Going from 400 to 100, the halfway point is 200,
    // not 250.
    return to > 0 ? from * std::pow(to / from, progress) : from;
}

void AddLayer(const SoundLayer& l, float duration, float gain, int rate, float pitchRatio,
              std::vector<float>& out) {
    const float length = duration - l.delay;
    if (length <= 0) return;
    const auto first = static_cast<size_t>(l.delay * static_cast<float>(rate));
    const auto count = static_cast<size_t>(length * static_cast<float>(rate));
    float phase = 0;
    uint32_t noise = l.seed * 2654435761u + 1;
    float filtered = 0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float progress = t / length;
        float x;
        if (l.wave == Wave::Noise) {
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits, divided by 2^23, span 0 to just under 2; subtracting 1 centres them
            // on zero.
            x = static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
        } else {
            x = Oscillator(l.wave, phase, l.duty);
            const float frequency = Swept(l.frequency, l.sweepTo, progress) * pitchRatio;
            phase += frequency / static_cast<float>(rate);
            // Keeps only the fraction, the range Oscillator expects.
            phase -= std::floor(phase);
        }
        if (l.filter != FilterKind::None) {
            const float cutoff =
                std::min(Swept(l.cutoff, l.cutoffTo, progress), 0.45f * static_cast<float>(rate));
            const float a = 1.0f - std::exp(-kTwoPi * cutoff / static_cast<float>(rate));
            // One-pole low-pass that moves a fraction a towards the input; the high-pass is what
            // remains after subtracting it.
            filtered += a * (x - filtered);
            x = l.filter == FilterKind::LowPass ? filtered : x - filtered;
        }
        out[first + i] += x * Envelope(l, t, length) * l.gain * gain;
    }
}

}  // namespace

SoundBuffer Synthesise(const SoundDescription& sound, int sampleRate, float pitchRatio) {
    SoundBuffer buffer;
    buffer.sampleRate = sampleRate;
    buffer.samples.assign(static_cast<size_t>(sound.duration * static_cast<float>(sampleRate)) + 1, 0.0f);
    for (const SoundLayer& layer : sound.layers)
        AddLayer(layer, sound.duration, sound.gain, sampleRate, pitchRatio, buffer.samples);
    for (float& s : buffer.samples) s = std::clamp(s, -1.0f, 1.0f);
    return buffer;
}

SoundBuffer Sequence(const MusicDescription& music, int sampleRate,
                     const std::function<const SoundDescription*(std::string_view)>& instrument) {
    SoundBuffer loop;
    loop.sampleRate = sampleRate;
    const int steps = music.loopSteps();
    const double stepSamples = static_cast<double>(music.stepSeconds()) * sampleRate;
    // At least two samples, so the modulo below never divides by zero.
    loop.samples.assign(std::max<size_t>(static_cast<size_t>(steps * stepSamples), 2), 0.0f);
    const size_t size = loop.samples.size();
    for (const MusicLine& line : music.tracks) {
        const SoundDescription* sound = instrument(line.instrument);
        if (sound == nullptr || line.steps.empty()) continue;
        std::map<float, SoundBuffer> notes;  // each pitch synthesised once
        for (int step = 0; step < steps; ++step) {
            const float ratio = line.steps[static_cast<size_t>(step) % line.steps.size()];
            if (ratio <= 0) continue;
            auto note = notes.find(ratio);
            if (note == notes.end()) note = notes.emplace(ratio, Synthesise(*sound, sampleRate, ratio)).first;
            // Computed from the step index, so truncation never accumulates: at 5512.5 samples a
            // step, starts are 0, 5512, 11025.
            const auto start = static_cast<size_t>(step * stepSamples);
            const float gain = line.gain * music.gain;
            const std::vector<float>& samples = note->second.samples;
            for (size_t i = 0; i < samples.size(); ++i) loop.samples[(start + i) % size] += samples[i] * gain;
        }
    }
    for (float& s : loop.samples) s = std::clamp(s, -1.0f, 1.0f);
    return loop;
}

}  // namespace rt

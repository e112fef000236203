/*
 * Plays the mixer through a script node: each audio callback calls Pull through the wasm function
 * table, the mixer fills block_, and the script splits it into the left and right channels. The
 * script keeps the raw addresses of the mixer and of block_, so both must stay in place until Stop
 * detaches the callback.
 */
#include "app/web/web_audio_output.hpp"

#include <emscripten/emscripten.h>

#include <cstddef>

#include "runtime/audio/mixer.hpp"

namespace {

constexpr int kBlockFrames = 1024;  // about 21 ms at 48 kHz

// Fills `block` with `frames` interleaved stereo frames of `mixer`.
using MixPull = void (*)(void* mixer, float* block, int frames);

// 1 when the page could make an audio context pulling through `pull`.
// clang-format off
EM_JS(int, hexmarch_js_start_audio, (int rate, int frames, void* mixer, float* block, MixPull pull), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    let context;
    try {
        // The constructor throws on a rate the browser does not support, which ends as a 0 for
        // Start.
        context = new Context({ sampleRate: rate });
    } catch (e) {
        return 0;
    }
    const node = context.createScriptProcessor(frames, 0, 2);
    const mix = typeof getWasmTableEntry === 'function' ? getWasmTableEntry(pull) : wasmTable.get(pull);
    window.hexmarchAudioBlocks = 0;
    node.onaudioprocess = (event) => {
        const left = event.outputBuffer.getChannelData(0);
        const right = event.outputBuffer.getChannelData(1);
        const n = left.length;
        mix(mixer, block, n);
        const samples = HEAPF32.subarray(block >> 2, (block >> 2) + 2 * n);
        for (let i = 0; i < n; ++i) {
            // Frame i lies at 2i and 2i + 1: frame 3 takes sample 6 for the left and 7 for the
            // right.
            left[i] = samples[2 * i];
            right[i] = samples[2 * i + 1];
        }
        window.hexmarchAudioBlocks++;
    };
    node.connect(context.destination);
    const resume = () => { if (context.state !== 'running') context.resume(); };
    for (const type of ['pointerdown', 'touchstart', 'keydown']) window.addEventListener(type, resume, { capture: true });
    Module.hexmarchAudio = { context, node, resume };
    return 1;
});

// The callback is cleared first so that no further pull reaches the mixer. Removing the listeners
// needs the same resume function and capture flag they were added with.
EM_JS(void, hexmarch_js_stop_audio, (), {
    const audio = Module.hexmarchAudio;
    if (!audio) return;
    audio.node.onaudioprocess = null;
    audio.node.disconnect();
    for (const type of ['pointerdown', 'touchstart', 'keydown']) window.removeEventListener(type, audio.resume, { capture: true });
    audio.context.close();
    Module.hexmarchAudio = null;
});
// clang-format on

void Pull(void* mixer, float* block, int frames) {
    static_cast<rt::Mixer*>(mixer)->Mix(block, static_cast<std::size_t>(frames));
}

}  // namespace

namespace hm_web {

bool WebAudioOutput::Start(rt::Mixer& mixer) {
    Stop();
    // Two floats per frame make 2 * 1024 = 2048. The size must be set before the script takes the
    // address, as a later reallocation would leave it stale.
    block_.assign(2 * kBlockFrames, 0.0f);
    if (hexmarch_js_start_audio(mixer.sampleRate(), kBlockFrames, &mixer, block_.data(), &Pull) == 0) {
        reason_ = "this browser has no Web Audio";
        return false;
    }
    started_ = true;
    return true;
}

void WebAudioOutput::Stop() {
    // The flag lets Stop run again, as from Start or the destructor, without effect.
    if (started_) hexmarch_js_stop_audio();
    started_ = false;
}

}  // namespace hm_web

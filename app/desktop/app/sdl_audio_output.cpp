#include "app/desktop/app/sdl_audio_output.hpp"

#include <cstdlib>
#include <filesystem>

#include "runtime/audio/mixer.hpp"

namespace hm_desktop {

namespace {

// Whether a sound server or a sound card is there to open. Without either,
// SDL's last resort (ALSA) prints errors of its own while it fails; a machine
// with no sound is no error, so it is not tried. A driver named in
// SDL_AUDIODRIVER is always tried.
bool SoundDeviceLikely() {
    namespace fs = std::filesystem;
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    if (set("SDL_AUDIODRIVER") || set("PULSE_SERVER")) return true;
    std::error_code error;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        const fs::path dir(runtime);
        if (fs::exists(dir / "pulse" / "native", error) || fs::exists(dir / "pipewire-0", error)) return true;
    }
    for (fs::directory_iterator it("/dev/snd", error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().rfind("pcmC", 0) == 0) return true;
    return false;
}

}  // namespace

bool SdlAudioOutput::Start(rt::Mixer& mixer) {
    Stop();
    if (!SoundDeviceLikely()) {
        reason_ = "no sound server or sound card";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason_ = std::string("no audio driver (") + SDL_GetError() + ")";
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = mixer.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 11 ms a block
    want.callback = &SdlAudioOutput::Pull;
    want.userdata = &mixer;
    // No changes allowed: SDL converts to whatever the device plays.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
        reason_ = std::string("no audio device (") + SDL_GetError() + ")";
        Stop();
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioOutput::Stop() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

void SdlAudioOutput::Pull(void* mixer, Uint8* stream, int bytes) {
    const auto frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
    static_cast<rt::Mixer*>(mixer)->Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace hm_desktop

// SDL2 audio output with a software mixer; clips are decoded and converted once, when they are loaded.
#include "platform/desktop/SdlAudioDevice.h"

#include <SDL.h>

#include <filesystem>

namespace platform {

// Load stores each clip as converted samples, Play hands them to the mixer as a voice, and SDL's
// audio thread pulls the sum out through Callback. The mutex covers the mixer alone; the flags and
// the clip list are used without it, so Open, Load, Play, SetPaused and Update belong on one
// thread. Play, Open and SetPaused start the output when voices wait, and regular Update calls
// stop it after silence.
SdlAudioDevice::SdlAudioDevice() = default;

SdlAudioDevice::~SdlAudioDevice() {
    // Closing the device first ends the callbacks, which use this object's mixer and mutex.
    if (_device) SDL_CloseAudioDevice(_device);
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::Open() {
    if (_device) return true;
    if (!_subsystem) {
        // Without sound cards only a sound server can play; asking ALSA anyway fills the terminal with
        // its complaints (containers, virtual X servers).
        const char* chosen = SDL_GetHint(SDL_HINT_AUDIODRIVER);
        std::error_code ec;
        // With the error code, a failed check counts as no sound card instead of throwing.
        if (!(chosen && *chosen) && !std::filesystem::exists("/dev/snd", ec))
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            _error = std::string("no audio: ") + SDL_GetError();
            return false;
        }
        _subsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = CHANNELS;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the mixer keeps one format.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!_device) {
        _error = std::string("no audio device: ") + SDL_GetError();
        return false;
    }
    // SDL opens a device paused, so voices queued by an earlier Play need a start here, unless the
    // game is held.
    std::lock_guard lock(_mutex);
    if (_mixer.VoiceCount() > 0 && !_held) {
        SDL_PauseAudioDevice(_device, 0);
        _paused = false;
    }
    return true;
}

ClipId SdlAudioDevice::Load(const std::string& path, const std::string& bytes, std::string* error) {
    if (auto it = _ids.find(path); it != _ids.end()) return it->second;
    PcmClip clip;
    if (!ClipDecoder::Decode(path, bytes, clip, error)) return 0;
    _clips.push_back(std::make_shared<const MixBuffer>(DesktopMixer::Convert(clip, SAMPLE_RATE, CHANNELS)));
    // Ids start at 1 because 0 means failure: the first clip makes the size 1 and sits at
    // _clips[0]. A failed decode is not remembered, so the next Load tries again.
    return _ids[path] = ClipId(_clips.size());
}

void SdlAudioDevice::Play(ClipId id, float volume) {
    if (volume <= 0.f || id < 1 || size_t(id) > _clips.size()) return;
    std::shared_ptr<const MixBuffer> samples = _clips[size_t(id) - 1];
    if (samples->empty()) return;
    {
        std::lock_guard lock(_mutex);
        _mixer.Add(std::move(samples), volume);
    }
    if (_device && _paused && !_held) {
        SDL_PauseAudioDevice(_device, 0);
        _paused = false;
    }
    // Restarts the quiet count; otherwise a clip that ends before the next Update would inherit
    // the silence from before it.
    _quietSince = 0;
}

void SdlAudioDevice::SetPaused(bool on) {
    if (on == _held) return;
    _held = on;
    _quietSince = 0;
    if (!_device) return;
    if (on) {
        if (!_paused) SDL_PauseAudioDevice(_device, 1);
        _paused = true;
        return;
    }
    size_t voices;
    {
        std::lock_guard lock(_mutex);
        voices = _mixer.VoiceCount();
    }
    if (voices > 0) {
        SDL_PauseAudioDevice(_device, 0);
        _paused = false;
    }
}

void SdlAudioDevice::Update() {
    if (!_device || _paused) return;
    size_t voices;
    {
        std::lock_guard lock(_mutex);
        voices = _mixer.VoiceCount();
    }
    if (voices > 0) {
        _quietSince = 0;
        return;
    }
    uint64_t now = SDL_GetTicks64();
    // 0 means no silence is being timed. Silence first seen at 5000 ms pauses the output at the
    // first Update from 6000 ms on.
    if (_quietSince == 0) {
        _quietSince = now;
    } else if (now - _quietSince >= 1000) {
        SDL_PauseAudioDevice(_device, 1);
        _paused = true;
        _quietSince = 0;
    }
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int len) {
    auto* dev = static_cast<SdlAudioDevice*>(self);
    // len is in bytes, 8 per stereo float frame: 8192 bytes are 1024 frames.
    size_t frames = size_t(len) / (sizeof(float) * CHANNELS);
    std::lock_guard lock(dev->_mutex);
    dev->_mixer.Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace platform

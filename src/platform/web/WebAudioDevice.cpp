// Web Audio output: streamed clips fetched after the first frame and decoded by the browser, or an
// AudioBuffer made from a clip's samples on its first play; a buffer source per play.
#include "platform/web/WebAudioDevice.h"

#include <emscripten.h>

#include <algorithm>

extern "C" void dd_audio_install();

// Registers a streamed clip; returns its id.
extern "C" int dd_audio_stream(const char* key, const char* url);

// Copies a clip's samples out of wasm memory (deinterleaved, as floats); returns its id.
extern "C" int dd_audio_add(const int16_t* samples, int frames, int channels, int rate);

extern "C" void dd_audio_play(int id, float volume);

namespace platform {

WebAudioDevice::WebAudioDevice() {
    dd_audio_install();
}

void WebAudioDevice::Stream(const std::string& key, const std::string& url) {
    if (!_clips.count(key)) _clips.emplace(key, dd_audio_stream(key.c_str(), url.c_str()));
}

void WebAudioDevice::Play(const PcmClip& clip, float volume) {
    auto it = _clips.find(clip.key);
    if (it == _clips.end()) {
        if (clip.channels < 1 || clip.sampleRate <= 0 || clip.samples.empty()) return;
        int frames = int(clip.samples.size() / size_t(clip.channels));
        it = _clips
                 .emplace(clip.key, dd_audio_add(clip.samples.data(), frames, clip.channels, clip.sampleRate))
                 .first;
    }
    dd_audio_play(it->second, std::clamp(volume, 0.f, 1.f));
}

}  // namespace platform

// Web Audio output: clips decoded by the browser, streamed after the first frame or from given bytes; a
// buffer source per play.
#include "platform/web/WebAudioDevice.h"

#include <emscripten.h>

#include <algorithm>

extern "C" void dd_audio_install();

// Registers a streamed clip; returns its index on the page.
extern "C" int dd_audio_stream(const char* key, const char* url);

// Copies a clip file's bytes out of wasm memory for the page to decode; returns its index on the page.
extern "C" int dd_audio_load(const char* key, const char* bytes, int length);

extern "C" void dd_audio_play(int index, float volume);

extern "C" void dd_audio_pause(int on);

namespace platform {

WebAudioDevice::WebAudioDevice() {
    dd_audio_install();
}

ClipId WebAudioDevice::Load(const std::string& path, const std::string& bytes, std::string* error) {
    if (auto it = _clips.find(path); it != _clips.end()) return it->second;
    if (bytes.empty()) {
        if (error) *error = path + ": the file is empty";
        return 0;
    }
    const ClipId id = dd_audio_load(path.c_str(), bytes.data(), int(bytes.size())) + 1;
    return _clips[path] = id;
}

ClipId WebAudioDevice::LoadByPath(const std::string& path) {
    if (auto it = _clips.find(path); it != _clips.end()) return it->second;
    if (path.rfind("Sounds/", 0) != 0) return 0;
    const std::string url = "assets/" + path + ".opus";
    const ClipId id = dd_audio_stream(path.c_str(), url.c_str()) + 1;
    return _clips[path] = id;
}

void WebAudioDevice::SetPaused(bool on) {
    dd_audio_pause(on ? 1 : 0);
}

void WebAudioDevice::Play(ClipId id, float volume) {
    if (id < 1) return;
    dd_audio_play(id - 1, std::clamp(volume, 0.f, 1.f));
}

}  // namespace platform

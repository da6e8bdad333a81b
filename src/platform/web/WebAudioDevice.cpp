// Web Audio output: one AudioBuffer per clip, made on its first play; a buffer source per play.
#include "platform/web/WebAudioDevice.h"

#include <emscripten.h>

#include <algorithm>

// clang-format off
EM_JS(void, dd_audio_install, (), {
    const dd = Module.dd;
    dd.clips = [];
    dd.audio = null;
    // Called from the page's gesture handlers: the first one creates the context.
    dd.unlockAudio = function() {
        if (!dd.audio) {
            const AC = window.AudioContext || window.webkitAudioContext;
            if (!AC) { dd.unlockAudio = function() {}; return; }
            try { dd.audio = new AC(); } catch (e) { dd.unlockAudio = function() {}; return; }
        }
        if (dd.audio.state !== 'running') dd.audio.resume().catch(function() {});
    };
});

// Copies a clip's samples out of wasm memory (deinterleaved, as floats); returns its id.
EM_JS(int, dd_audio_add, (const int16_t* samples, int frames, int channels, int rate), {
    const dd = Module.dd;
    const data = [];
    for (let c = 0; c < channels; c++) {
        const out = new Float32Array(frames);
        for (let i = 0, p = (samples >> 1) + c; i < frames; i++, p += channels) out[i] = HEAP16[p] / 32768;
        data.push(out);
    }
    dd.clips.push({data: data, rate: rate, frames: frames, buffer: null});
    return dd.clips.length - 1;
});

EM_JS(void, dd_audio_play, (int id, float volume), {
    const dd = Module.dd, ctx = dd.audio, clip = dd.clips[id];
    if (!ctx || ctx.state !== 'running' || !clip || clip.frames === 0) return;
    if (!clip.buffer) {
        clip.buffer = ctx.createBuffer(clip.data.length, clip.frames, clip.rate);
        for (let c = 0; c < clip.data.length; c++) clip.buffer.getChannelData(c).set(clip.data[c]);
        clip.data = null;
    }
    const source = ctx.createBufferSource();
    source.buffer = clip.buffer;
    const gain = ctx.createGain();
    gain.gain.value = volume;
    source.connect(gain);
    gain.connect(ctx.destination);
    source.start();
});
// clang-format on

namespace platform {

WebAudioDevice::WebAudioDevice() {
    dd_audio_install();
}

void WebAudioDevice::Play(const PcmClip& clip, float volume) {
    if (clip.channels < 1 || clip.sampleRate <= 0 || clip.samples.empty()) return;
    auto it = _clips.find(clip.key);
    if (it == _clips.end()) {
        int frames = int(clip.samples.size() / size_t(clip.channels));
        it = _clips
                 .emplace(clip.key, dd_audio_add(clip.samples.data(), frames, clip.channels, clip.sampleRate))
                 .first;
    }
    dd_audio_play(it->second, std::clamp(volume, 0.f, 1.f));
}

}  // namespace platform

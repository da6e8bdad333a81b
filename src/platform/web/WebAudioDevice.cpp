// Web Audio output: streamed clips fetched after the first frame and decoded by the browser, or an
// AudioBuffer made from a clip's samples on its first play; a buffer source per play.
#include "platform/web/WebAudioDevice.h"

#include <emscripten.h>

#include <algorithm>

// clang-format off
EM_JS(void, dd_audio_install, (), {
    const dd = Module.dd;
    dd.clips = [];
    dd.audio = null;
    dd.streaming = false;
    // Decodes a fetched clip with the running context, else with an offline one (no gesture needed);
    // without either it waits for the context the first gesture makes.
    dd.decodeClip = function(clip) {
        if (dd.decoder === undefined) {
            const OAC = window.OfflineAudioContext || window.webkitOfflineAudioContext;
            try { dd.decoder = OAC ? new OAC(1, 1, 48000) : null; } catch (e) { dd.decoder = null; }
        }
        const ctx = dd.audio || dd.decoder;
        if (!ctx) { clip.state = 'fetched'; return; }
        const bytes = clip.bytes;
        clip.bytes = null;
        clip.state = 'decoding';
        new Promise(function(ok, no) {
            const p = ctx.decodeAudioData(bytes, ok, no);
            if (p && p.then) p.then(ok, no);
        }).then(function(buffer) {
            clip.buffer = buffer;
            clip.state = 'ready';
        }, function(e) {
            clip.state = 'undecodable';
            console.warn('cannot decode the sound clip ' + clip.url + ': ' + e);
        });
    };
    dd.fetchClip = function(clip) {
        clip.state = 'loading';
        fetch(clip.url).then(function(r) {
            if (!r.ok) throw new Error('HTTP ' + r.status);
            return r.arrayBuffer();
        }).then(function(bytes) {
            clip.bytes = bytes;
            dd.decodeClip(clip);
        }).catch(function(e) {
            clip.state = 'failed';
            console.warn('cannot fetch the sound clip ' + clip.url + ': ' + e);
        });
    };
    // Sound waits for the first frame: the program and its data have the connection to themselves.
    (function waitForFirstFrame() {
        if (!dd.firstFrameMs) { requestAnimationFrame(waitForFirstFrame); return; }
        dd.streaming = true;
        for (const clip of dd.clips) if (clip.url && clip.state === 'waiting') dd.fetchClip(clip);
    })();
    // Called from the page's gesture handlers: the first one creates the context.
    dd.unlockAudio = function() {
        if (!dd.audio) {
            const AC = window.AudioContext || window.webkitAudioContext;
            if (!AC) { dd.unlockAudio = function() {}; return; }
            try { dd.audio = new AC(); } catch (e) { dd.unlockAudio = function() {}; return; }
            for (const clip of dd.clips) if (clip.state === 'fetched') dd.decodeClip(clip);
        }
        if (dd.audio.state !== 'running') dd.audio.resume().catch(function() {});
    };
    dd.startClip = function(clip, volume) {
        const ctx = dd.audio;
        const source = ctx.createBufferSource();
        source.buffer = clip.buffer;
        const gain = ctx.createGain();
        gain.gain.value = volume;
        source.connect(gain);
        gain.connect(ctx.destination);
        source.start();
        clip.plays++;
    };
});

// Registers a streamed clip; returns its id.
EM_JS(int, dd_audio_stream, (const char* key, const char* url), {
    const dd = Module.dd;
    const clip = {key: UTF8ToString(key), url: UTF8ToString(url), state: 'waiting', bytes: null, buffer: null,
                  plays: 0};
    dd.clips.push(clip);
    if (dd.streaming) dd.fetchClip(clip);
    return dd.clips.length - 1;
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
    dd.clips.push({data: data, rate: rate, frames: frames, buffer: null, plays: 0});
    return dd.clips.length - 1;
});

EM_JS(void, dd_audio_play, (int id, float volume), {
    const dd = Module.dd, ctx = dd.audio, clip = dd.clips[id];
    if (!clip) return;
    if (clip.state === 'failed' && dd.streaming) dd.fetchClip(clip);
    if (!ctx || ctx.state !== 'running') return;
    if (!clip.buffer && clip.data && clip.frames > 0) {
        clip.buffer = ctx.createBuffer(clip.data.length, clip.frames, clip.rate);
        for (let c = 0; c < clip.data.length; c++) clip.buffer.getChannelData(c).set(clip.data[c]);
        clip.data = null;
    }
    if (clip.buffer) dd.startClip(clip, volume);
});
// clang-format on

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

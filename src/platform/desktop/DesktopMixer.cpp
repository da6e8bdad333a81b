// Clip conversion and voice mixing for the desktop audio device.
#include "platform/desktop/DesktopMixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Turns decoded 16-bit clips into float buffers and sums the playing ones on demand. Convert keeps
// no state and does the costly work ahead of time; Add queues a shared buffer as a voice, and Mix
// advances each voice and drops those that ended. Mix neither resamples nor remaps, so buffers
// must already have the mixer's rate and channel count. Nothing here locks, so callers on
// different threads must serialize their calls.
DesktopMixer::DesktopMixer(int sampleRate, int channels, size_t maxVoices)
    : _rate(std::max(sampleRate, 1)),
      _channels(std::max(channels, 1)),
      _maxVoices(std::max<size_t>(maxVoices, 1)) {}

MixBuffer DesktopMixer::Convert(const PcmClip& clip, int rate, int channels) {
    MixBuffer out;
    if (clip.channels <= 0 || clip.sampleRate <= 0 || rate <= 0 || channels <= 0) return out;
    const size_t inCh = size_t(clip.channels), outCh = size_t(channels);
    // Integer division drops a trailing partial frame: 5 stereo samples give 2 frames.
    const size_t inFrames = clip.samples.size() / inCh;
    if (inFrames == 0) return out;

    // One input frame as `outCh` floats.
    auto frameAt = [&](size_t f, float* dst) {
        const int16_t* s = &clip.samples[f * inCh];
        if (inCh == outCh) {
            for (size_t c = 0; c < outCh; ++c) dst[c] = float(s[c]) / 32768.f;
        } else if (inCh == 1) {
            for (size_t c = 0; c < outCh; ++c) dst[c] = float(s[0]) / 32768.f;
        } else if (outCh == 1) {
            float sum = 0;
            for (size_t c = 0; c < inCh; ++c) sum += float(s[c]);
            dst[0] = sum / float(inCh) / 32768.f;
        } else {
            // Input channels repeat in order to fill the output, so stereo to four gives 0, 1, 0,
            // 1; surplus input channels are dropped.
            for (size_t c = 0; c < outCh; ++c) dst[c] = float(s[c % inCh]) / 32768.f;
        }
    };

    if (clip.sampleRate == rate) {
        out.resize(inFrames * outCh);
        for (size_t f = 0; f < inFrames; ++f) frameAt(f, &out[f * outCh]);
        return out;
    }
    const double step = double(clip.sampleRate) / double(rate);  // input frames per output frame
    // Three frames going from 24000 to 48000 have step 0.5 and give 6 frames. The last sits at
    // 2.5, where i0 and i1 both clamp to 2, so the final sample is held.
    const size_t outFrames = size_t(std::ceil(double(inFrames) / step));
    out.resize(outFrames * outCh);
    std::vector<float> a(outCh), b(outCh);
    for (size_t f = 0; f < outFrames; ++f) {
        double pos = double(f) * step;
        size_t i0 = std::min(size_t(pos), inFrames - 1);
        size_t i1 = std::min(i0 + 1, inFrames - 1);
        float t = float(pos - double(i0));
        frameAt(i0, a.data());
        frameAt(i1, b.data());
        for (size_t c = 0; c < outCh; ++c) out[f * outCh + c] = a[c] + (b[c] - a[c]) * t;
    }
    return out;
}

void DesktopMixer::Add(std::shared_ptr<const MixBuffer> samples, float volume) {
    if (!samples || samples->empty()) return;
    // Voices stay in start order, so the front is the oldest.
    if (_voices.size() >= _maxVoices) _voices.erase(_voices.begin());
    _voices.push_back({std::move(samples), 0, std::clamp(volume, 0.f, 1.f)});
}

void DesktopMixer::Mix(float* out, size_t frames) {
    const size_t n = frames * size_t(_channels);
    std::fill(out, out + n, 0.f);
    for (auto& v : _voices) {
        const MixBuffer& s = *v.samples;
        // The subtraction cannot wrap, because pos advances by at most what remains.
        size_t count = std::min(n, s.size() - v.pos);
        for (size_t i = 0; i < count; ++i) out[i] += s[v.pos + i] * v.volume;
        v.pos += count;
    }
    // Clamping waits for the full sum, so 0.8 + 0.8 - 0.7 gives 0.9 and not 0.3.
    for (size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
    std::erase_if(_voices, [](const Voice& v) { return v.pos >= v.samples->size(); });
}

}  // namespace platform

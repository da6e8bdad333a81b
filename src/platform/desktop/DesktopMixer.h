// The software mixer behind the desktop audio device: clips converted once to the output format, voices
// summed with their volume and clamped. Plain code with no SDL in it, so tests can drive it directly.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/codec/ClipDecoder.h"

namespace platform {

// Interleaved float samples at the mixer's rate and channel count.
using MixBuffer = std::vector<float>;

class DesktopMixer {
  public:
    DesktopMixer(int sampleRate, int channels, size_t maxVoices = 32);

    int Channels() const { return _channels; }

    // Converts a clip to `rate` and `channels`: linear resampling, mono spread to every channel, several
    // channels averaged down to mono. A clip with no samples or a bad format gives an empty buffer.
    static MixBuffer Convert(const PcmClip& clip, int rate, int channels);

    // Starts a converted clip at `volume` (clamped to 0..1). When every voice is busy the oldest stops.
    void Add(std::shared_ptr<const MixBuffer> samples, float volume);
    // Writes `frames` frames of the sum of all voices, clamped to -1..1, and drops the voices that ended.
    void Mix(float* out, size_t frames);
    size_t VoiceCount() const { return _voices.size(); }
    void Clear() { _voices.clear(); }

  private:
    struct Voice {
        std::shared_ptr<const MixBuffer> samples;
        size_t pos = 0;  // next sample index
        float volume = 1.f;
    };
    int _rate;
    int _channels;
    size_t _maxVoices;
    std::vector<Voice> _voices;
};

}  // namespace platform

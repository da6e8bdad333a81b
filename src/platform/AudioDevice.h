// The sound output: plays decoded PCM clips once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A decoded clip: interleaved signed 16-bit samples.
struct PcmClip {
    std::string key;  // resource path, for logs and traces
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;

    float LengthSeconds() const {
        return channels > 0 && sampleRate > 0 ? float(samples.size()) / float(channels * sampleRate) : 0.f;
    }
};

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // Starts playing `clip` once at `volume` (0..1) mixed over whatever is playing.
    virtual void Play(const PcmClip& clip, float volume) = 0;
};

}  // namespace platform

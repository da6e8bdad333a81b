// Headless audio output: remembers what was asked to play.
#pragma once

#include <string>
#include <vector>

#include "platform/AudioDevice.h"

namespace platform {

class RecordingAudioDevice final : public AudioDevice {
  public:
    void Play(const PcmClip& clip, float volume) override { played.push_back({clip.key, volume}); }
    struct Entry {
        std::string key;
        float volume;
    };
    std::vector<Entry> played;
};

}  // namespace platform

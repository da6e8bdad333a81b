// Headless audio output: decodes the clips it is given, as the desktop's does, and remembers what was
// asked to play.
#pragma once

#include <string>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/codec/ClipDecoder.h"

namespace platform {

class RecordingAudioDevice final : public AudioDevice {
  public:
    ClipId Load(const std::string& path, const std::string& bytes, std::string* error) override {
        return _clips.Load(path, bytes, error);
    }
    void Play(ClipId id, float volume) override {
        if (const PcmClip* clip = _clips.Get(id)) played.push_back({clip->key, volume});
    }
    void SetPaused(bool on) override { paused = on; }
    // The decoded clip of `id`, null for an unknown id.
    const PcmClip* Clip(ClipId id) const { return _clips.Get(id); }

    struct Entry {
        std::string key;
        float volume;
    };
    std::vector<Entry> played;
    bool paused = false;

  private:
    DecodedClips _clips;
};

}  // namespace platform

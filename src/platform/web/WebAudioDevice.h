// Sound in the browser through Web Audio. Browsers start audio only from a user gesture, so the context
// is created and resumed on the first tap or key press; clips asked for before that are skipped.
// Clips are streamed: the page fetches each one's file after the first frame and decodes it with
// decodeAudioData. A clip played before it has arrived and been decoded is skipped too (it plays
// silently rather than late); one whose fetch failed is asked for again at its next play.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/AudioDevice.h"

namespace platform {

class WebAudioDevice final : public AudioDevice {
  public:
    WebAudioDevice();
    // Plays a streamed clip by its key; a clip that is not streamed plays from its samples.
    void Play(const PcmClip& clip, float volume) override;
    // Makes `key` a streamed clip fetched from `url` (relative to the page) once the first frame is up.
    // Asking again for the same key changes nothing.
    void Stream(const std::string& key, const std::string& url);

  private:
    std::unordered_map<std::string, int> _clips;  // clip key -> id of its samples on the page
};

}  // namespace platform

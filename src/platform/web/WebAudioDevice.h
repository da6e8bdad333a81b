// Sound in the browser through Web Audio. Browsers start audio only from a user gesture, so the context
// is created and resumed on the first tap or key press; clips asked for before that are skipped.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/AudioDevice.h"

namespace platform {

class WebAudioDevice final : public AudioDevice {
  public:
    WebAudioDevice();
    void Play(const PcmClip& clip, float volume) override;

  private:
    std::unordered_map<std::string, int> _clips;  // clip key -> id of its samples on the page
};

}  // namespace platform

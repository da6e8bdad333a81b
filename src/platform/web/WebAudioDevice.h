// Sound in the browser through Web Audio. Browsers start audio only from a user gesture, so the context
// is created and resumed on the first tap or key press; clips asked for before that are skipped.
// The browser decodes every clip itself (decodeAudioData). Clips are streamed: the page fetches each
// one's file after the first frame. A clip played before it has arrived and been decoded is skipped too
// (it plays silently rather than late); one whose fetch failed is asked for again at its next play.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/AudioDevice.h"

namespace platform {

class WebAudioDevice final : public AudioDevice {
  public:
    WebAudioDevice();
    // Hands the file's bytes to the page to decode.
    ClipId Load(const std::string& path, const std::string& bytes, std::string* error) override;
    // A clip under "Sounds/" streams from assets/<path>.opus next to the page once the first frame is up;
    // any other path has no clip.
    ClipId LoadByPath(const std::string& path) override;
    void Play(ClipId id, float volume) override;
    // Suspends the page's audio context while the game is paused, and resumes it after.
    void SetPaused(bool on) override;

  private:
    std::unordered_map<std::string, ClipId> _clips;  // resource path -> id (the page's index + 1)
};

}  // namespace platform

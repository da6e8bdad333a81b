// The sound output: owns the clips it is given and plays them once, mixed over whatever is playing.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A clip held by a device; 0 is no clip.
using ClipId = int32_t;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // Takes the clip `path` (its resource path, kept for logs and traces) from its file's bytes (Ogg Opus,
    // or 16-bit PCM WAV). Returns its id; 0, with the reason in `error`, when the bytes are not a clip.
    // A path the device already holds keeps its id.
    virtual ClipId Load(const std::string& path, const std::string& bytes, std::string* error) = 0;
    // A clip the device fetches by its path alone, where no file is at hand (the browser streams its
    // clips next to the page); 0 where clips come only from their bytes.
    virtual ClipId LoadByPath(const std::string& path) {
        (void)path;
        return 0;
    }
    // Starts clip `id` once at `volume` (0..1); an id the device never gave plays nothing.
    virtual void Play(ClipId id, float volume) = 0;
    // Holds every sound where it is (on) or lets it play on from there (off), while the game is paused.
    virtual void SetPaused(bool on) { (void)on; }
};

}  // namespace platform

// Decodes the game's sound clips to 16-bit PCM: Ogg Opus files (the format the game ships, always 48 kHz)
// through libopusfile, and 16-bit PCM WAV files. Shared by the devices that mix clips themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"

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

class ClipDecoder {
  public:
    ClipDecoder() = delete;

    // Clips longer than this are refused: the game's clips are short effects, and a small damaged or
    // hostile file must not decode to gigabytes of samples.
    static constexpr double MAX_SECONDS = 30.0;

    // Decodes a whole file, WAV when it starts as one and Ogg Opus otherwise; `key` names the clip. On
    // failure returns false and says why in `error`, starting with the key ("Sounds/x: not an Ogg file").
    static bool Decode(const std::string& key, const std::string& bytes, PcmClip& out, std::string* error);
    static bool DecodeOpus(const std::string& key, const std::string& bytes, PcmClip& out,
                           std::string* error);
    // Mono or stereo 16-bit PCM only.
    static bool DecodeWav(const std::string& key, const std::string& bytes, PcmClip& out, std::string* error);
};

// The decoded clips of one device, by id (1, 2, ...); a path loaded again keeps its first id.
class DecodedClips {
  public:
    // Decodes `bytes` as the clip `path`; 0 and the reason when they are not a clip.
    ClipId Load(const std::string& path, const std::string& bytes, std::string* error);
    // The clip of `id`; null for an id this table never gave.
    const PcmClip* Get(ClipId id) const;
    size_t Size() const { return _clips.size(); }

  private:
    std::vector<PcmClip> _clips;  // id - 1
};

}  // namespace platform

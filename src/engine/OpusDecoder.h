// Decodes Ogg Opus sound clips (the format the game ships its clips in) to 16-bit PCM at 48 kHz.
#pragma once

#include <string>

#include "platform/AudioDevice.h"

namespace engine {

class OpusDecoder {
  public:
    OpusDecoder() = delete;

    // Clips longer than this are refused: the game's clips are short effects, and a small damaged or
    // hostile file must not decode to gigabytes of samples.
    static constexpr double MAX_SECONDS = 30.0;

    // True when this build can decode Opus (the browser build leaves decoding to the page).
    static bool Available();
    // Decodes a whole mono or stereo Ogg Opus file into `out` (samples, channels, rate; `out.key` is
    // left alone). On failure returns false and says why, without the file's name.
    static bool Decode(const std::string& bytes, platform::PcmClip& out, std::string* why);
};

}  // namespace engine

// Fuzzes the Ogg Opus loader of the sound clips: any bytes either fail with a reason or give a clip of
// whole frames at 48 kHz, no longer than the loader allows.
#include <string>

#include "platform/codec/ClipDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    platform::PcmClip pcm;
    if (!platform::ClipDecoder::DecodeOpus("Sounds/fuzz", bytes, pcm, &error)) {
        if (error.rfind("Sounds/fuzz: ", 0) != 0) __builtin_trap();
        return 0;
    }
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.sampleRate != 48000 ||
        pcm.samples.size() % size_t(pcm.channels) != 0 ||
        pcm.samples.size() / size_t(pcm.channels) > size_t(platform::ClipDecoder::MAX_SECONDS * 48000))
        __builtin_trap();
    return 0;
}

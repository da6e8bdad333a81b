// Fuzzes the WAV loader of the sound clips: any bytes either fail with a reason or give a clip whose
// format fields are usable.
#include <string>

#include "platform/codec/ClipDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    platform::PcmClip pcm;
    if (!platform::ClipDecoder::DecodeWav("Sounds/fuzz", bytes, pcm, &error)) {
        if (error.rfind("Sounds/fuzz: ", 0) != 0) __builtin_trap();
        return 0;
    }
    if (pcm.channels < 1 || pcm.sampleRate < 1 || pcm.samples.size() % size_t(pcm.channels) != 0)
        __builtin_trap();
    return 0;
}

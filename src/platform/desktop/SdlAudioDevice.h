// Sound output through SDL2's own audio: one device, clips mixed in software in the audio callback.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/desktop/DesktopMixer.h"

namespace platform {

class SdlAudioDevice final : public AudioDevice {
  public:
    // The rate the clips decode at (Opus is always 48 kHz), so that they play without resampling.
    static constexpr int SAMPLE_RATE = 48000;
    static constexpr int CHANNELS = 2;

    SdlAudioDevice();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Opens the default output. Without one the device stays silent and `Error()` says why.
    // Clips played before opening are kept and start when the device opens.
    bool Open();
    const std::string& Error() const { return _error; }

    // Decodes the clip and converts it to the output's format once.
    ClipId Load(const std::string& path, const std::string& bytes, std::string* error) override;
    void Play(ClipId id, float volume) override;
    // Holds the output where it is while the game is paused; the clips playing go on from there after.
    void SetPaused(bool on) override;

    // Pauses the output after a quiet second, so that a silent game wakes no audio thread.
    void Update();

  private:
    static void Callback(void* self, uint8_t* stream, int len);

    uint32_t _device = 0;
    bool _subsystem = false;
    bool _paused = true;
    bool _held = false;  // the game is paused: the output stays paused whatever is playing
    uint64_t _quietSince = 0;
    std::string _error;
    std::mutex _mutex;  // guards _mixer, shared with the audio thread
    DesktopMixer _mixer{SAMPLE_RATE, CHANNELS};

    std::map<std::string, ClipId> _ids;                    // by resource path
    std::vector<std::shared_ptr<const MixBuffer>> _clips;  // id - 1, in the output's format
};

}  // namespace platform

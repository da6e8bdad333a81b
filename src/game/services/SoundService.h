// The stored sound and vibration switches, and playing one sound clip once.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
struct AudioClip;
}

namespace Kestrune::Sound {

class SoundService {
  public:
    SoundService() = delete;

    // Preference keys of the two switches (stored as booleans, default on).
    static inline const std::string SOUND_KEY = "SOUND_KEY";
    static inline const std::string VIBRATE_KEY = "VIBRATE_KEY";

    static bool GetStateSound();
    static void SetStateSound(bool state);
    // Flips the sound switch; `onChange`, when given, gets the switch as read back from the store.
    static void EnableOrDisableSound(const std::function<void(bool)>& onChange = {});
    static bool GetStateVibrate();
    static void SetStateVibrate(bool state);
    static void EnableOrDisableVibrate();
    // While sound is on, plays `audioClip` once on a new element named "Sound" of the current scene; the
    // element stays until the scene is unloaded. A missing clip plays nothing.
    static void PlaySound(const std::shared_ptr<const engine::AudioClip>& audioClip);
};

}  // namespace Kestrune::Sound

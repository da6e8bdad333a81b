// The game's sound clips by name (listed in SoundList.h), each at the resource path "Sounds/<key>".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/services/SoundList.h"

namespace engine {
struct AudioClip;
}

namespace game {

class SoundsHelper {
  public:
    SoundsHelper() = delete;

    enum class Sound : int32_t {
#define DD_SOUND_ENUMERATOR(name, value, key, make) name = value,
        DD_GAME_SOUNDS(DD_SOUND_ENUMERATOR)
#undef DD_SOUND_ENUMERATOR
    };

    // The clip at "Sounds/" + key; null when there is none.
    static std::shared_ptr<const engine::AudioClip> GetAudioClipByKey(const std::string& key);
    // The clip of `sound`; a value outside the enumeration gives null and loads nothing.
    static std::shared_ptr<const engine::AudioClip> GetAudioClipByEnum(Sound sound);
    // The resource key of `sound` ("add-coin", ...); empty outside the enumeration.
    static std::string GetKey(Sound sound);
    // Looks the clip up (even while sound is off), then plays it once if sound is on.
    static void PlaySound(Sound sound);
};

}  // namespace game

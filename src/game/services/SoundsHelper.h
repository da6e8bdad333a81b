// The game's sound clips by name, each at the resource path "Sounds/<key>".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
struct AudioClip;
}

namespace game {

class SoundsHelper {
  public:
    SoundsHelper() = delete;

    enum class Sound : int32_t {
        GET_DIAMOND = 0,
        SPAWN_FLAG = 1,
        ADD_COIN = 2,
        PICK_UP = 3,
        DOOR = 4,
        TAKE_PICTURE = 5,
        VICTORY = 6,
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

// Sound clip catalogue.
#include "game/services/SoundsHelper.h"

#include <array>

#include "engine/Resources.h"
#include "game/services/SoundService.h"

namespace game {
namespace {

// Each entry expands to "+1", so the seven entries give 0 +1 +1 +1 +1 +1 +1 +1 = 7.
#define DD_SOUND_ONE(name, value, key, make) +1
constexpr size_t SOUND_COUNT = 0 DD_GAME_SOUNDS(DD_SOUND_ONE);
#undef DD_SOUND_ONE

// The keys by the enumeration's value (a value outside 0..count-1 does not compile).
constexpr std::array<const char*, SOUND_COUNT> KEYS = [] {
    std::array<const char*, SOUND_COUNT> keys{};
// Slots are filled by value, not by list position, so entries may be reordered. Values must be
// distinct: two entries with one value would share a slot and leave another null, which GetKey
// cannot turn into a string.
#define DD_SOUND_KEY(name, value, key, make) keys[value] = key;
    DD_GAME_SOUNDS(DD_SOUND_KEY)
#undef DD_SOUND_KEY
    return keys;
}();

}  // namespace

std::shared_ptr<const engine::AudioClip> SoundsHelper::GetAudioClipByKey(const std::string& key) {
    return engine::Resources::LoadAudioClip("Sounds/" + key);
}

std::string SoundsHelper::GetKey(Sound sound) {
    auto v = static_cast<int32_t>(sound);
    // The bounds test comes before the cast to size_t. With seven keys, 6 gives "victory", while 7
    // or -1 gives "".
    return v >= 0 && v < int32_t(KEYS.size()) ? KEYS[size_t(v)] : "";
}

std::shared_ptr<const engine::AudioClip> SoundsHelper::GetAudioClipByEnum(Sound sound) {
    std::string key = GetKey(sound);
    return key.empty() ? nullptr : GetAudioClipByKey(key);
}

void SoundsHelper::PlaySound(Sound sound) {
    Kestrune::Sound::SoundService::PlaySound(GetAudioClipByEnum(sound));
}

}  // namespace game

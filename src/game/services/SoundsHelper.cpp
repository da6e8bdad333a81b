// Sound clip catalogue.
#include "game/services/SoundsHelper.h"

#include <array>

#include "engine/Resources.h"
#include "game/services/SoundService.h"

namespace game {
namespace {

constexpr std::array<const char*, 7> KEYS = {
    "get-diamond", "spawn-flag", "add-coin", "pick-up", "door", "take-picture", "victory",
};

}  // namespace

std::shared_ptr<const engine::AudioClip> SoundsHelper::GetAudioClipByKey(const std::string& key) {
    return engine::Resources::LoadAudioClip("Sounds/" + key);
}

std::string SoundsHelper::GetKey(Sound sound) {
    auto v = static_cast<int32_t>(sound);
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

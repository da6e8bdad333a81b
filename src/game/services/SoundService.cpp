// Sound and vibration switches over the preference store; one-shot sound players.
#include "game/services/SoundService.h"

#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "game/services/PreferenceService.h"
#include "platform/Trace.h"

namespace Kestrune::Sound {

using Kestrune::Storage::PreferenceService;

bool SoundService::GetStateSound() {
    return PreferenceService::Get<bool>(SOUND_KEY, true);
}

void SoundService::SetStateSound(bool state) {
    PreferenceService::Set<bool>(SOUND_KEY, state);
}

// Set's result is dropped here, so the second read decides what the callback hears: it gets
// whatever the store then holds, not the value that was asked for.
void SoundService::EnableOrDisableSound(const std::function<void(bool)>& onChange) {
    SetStateSound(!GetStateSound());
    if (onChange) onChange(GetStateSound());
}

bool SoundService::GetStateVibrate() {
    return PreferenceService::Get<bool>(VIBRATE_KEY, true);
}

void SoundService::SetStateVibrate(bool state) {
    PreferenceService::Set<bool>(VIBRATE_KEY, state);
}

void SoundService::EnableOrDisableVibrate() {
    SetStateVibrate(!GetStateVibrate());
}

void SoundService::PlaySound(const std::shared_ptr<const engine::AudioClip>& audioClip) {
    // Tested before the scene lookup, so no player element is created while sound is off.
    if (!GetStateSound()) return;
    engine::Scene* scene = engine::Engine::Get().CurrentScene();
    if (!scene) return;
    // Every call gets its own element and AudioSource, so overlapping sounds do not share a
    // player.
    engine::Element* player = scene->CreateElement("Sound");
    player->AddComponent<engine::AudioSource>()->PlayOneShot(audioClip, 1.f);
    // The null test guards the read of the path; a missing clip leaves no trace event.
    if (audioClip && platform::Trace::Enabled()) platform::Trace::Emit("sound", {{"clip", audioClip->path}});
}

}  // namespace Kestrune::Sound

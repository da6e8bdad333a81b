// The browser's clip source for the engine's resources.
#include "app/web/StreamedSounds.h"

#include <memory>

#include "engine/Resources.h"
#include "platform/web/WebAudioDevice.h"

namespace app::web {

void InstallStreamedSounds(platform::WebAudioDevice& audio, const std::vector<std::string>& prefetch) {
    engine::Resources::SetAudioClipSource(
        [&audio](const std::string& path) -> std::shared_ptr<const engine::AudioClip> {
            if (path.rfind("Sounds/", 0) != 0) return nullptr;
            audio.Stream(path, "assets/" + path + ".opus");
            // The samples stay on the page: the clip is its key, and the device plays it by that.
            auto clip = std::make_shared<engine::AudioClip>();
            clip->path = path;
            clip->pcm.key = path;
            clip->pcm.sampleRate = 48000;
            return clip;
        });
    for (const std::string& path : prefetch) engine::Resources::LoadAudioClip(path);
}

}  // namespace app::web

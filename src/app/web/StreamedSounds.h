// Sound clips in the browser: not packed with the program but served next to the page as
// assets/<path>.opus, fetched after the first frame and decoded by the browser.
#pragma once

#include <string>
#include <vector>

namespace platform {
class WebAudioDevice;
}

namespace app::web {

// Makes every clip under "Sounds/" a streamed clip of `audio`, and asks for the clips at `prefetch` at
// once so that they arrive before they are first played.
void InstallStreamedSounds(platform::WebAudioDevice& audio, const std::vector<std::string>& prefetch);

}  // namespace app::web

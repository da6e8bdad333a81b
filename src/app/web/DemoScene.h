// An engine-only scene that shows every painter primitive and takes taps and typing: the browser
// build's check page (index.html?demo=1), independent of the game.
#pragma once

namespace app::web {

// Registers the scene "WebDemo". Taps on its four buttons play a clip and trace "demo-tap" with the
// button number.
void RegisterDemoScene();

}  // namespace app::web

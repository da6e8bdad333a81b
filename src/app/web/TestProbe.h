// Test hooks of the browser build, offered under ?trace=1: where to tap an element, by its name, and a
// whole repaint of the moment on screen.
#pragma once

namespace platform {
class WebPainter;
}

namespace app::web {

// Adds Module.dd.elementCenter(name): the centre of the first active element with that name, in the
// page's CSS pixels, or null; and Module.dd.repaintWhole(): draws the current moment whole into `painter`
// at once, without running a frame, through the same layers as the page's frames; Module.dd.repaintFlat():
// the same with the backdrop drawn into the canvas (the page's next frame repaints whole, as usual); and
// Module.dd.setPref(key, n), addPref(key, n), getPref(key, default): integer preferences through the page's
// store.
void InstallTestProbe(platform::WebPainter& painter);

}  // namespace app::web

// Module.dd.elementCenter for the browser tests: the engine's element lookup behind a small JS function.
#include "app/web/TestProbe.h"

#include <emscripten.h>

#include "engine/Engine.h"
#include "engine/RetainedRenderer.h"
#include "platform/Painter.h"
#include "platform/PreferenceStore.h"
#include "platform/Services.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebPainter.h"

namespace {
platform::WebPainter* probePainter = nullptr;
// Its own renderer, always invalidated: every call repaints the whole frame, through the same layers (the
// backdrop and the overlay above it) as the frames the page draws.
engine::RetainedRenderer wholeRenderer;
}  // namespace

extern "C" void dd_probe_install();

extern "C" {

// Writes the centre (device pixels from the bottom-left) to out[0], out[1]; 0 when there is no such element.
EMSCRIPTEN_KEEPALIVE int dd_probe_element_center(const char* name, float* out) {
    auto& eng = engine::Engine::Get();
    engine::Element* e = eng.FindActive(name);
    if (!e) return 0;
    engine::Vec2 c = eng.ScreenCenter(e);
    out[0] = c.x;
    out[1] = c.y;
    return 1;
}

// Saves and reads an integer preference through the page's store, as the game does.
EMSCRIPTEN_KEEPALIVE int dd_probe_set_pref(const char* key, int value) {
    auto* prefs = platform::GetServices().prefs;
    return prefs && prefs->SetInt(key, value) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int dd_probe_add_pref(const char* key, int delta) {
    auto* prefs = platform::GetServices().prefs;
    return prefs ? prefs->AddInt(key, delta, 0) : 0;
}
EMSCRIPTEN_KEEPALIVE int dd_probe_get_pref(const char* key, int defaultValue) {
    auto* prefs = platform::GetServices().prefs;
    return prefs ? prefs->GetInt(key, defaultValue) : defaultValue;
}

// Draws the scene whole as it stands into the page's painter.
EMSCRIPTEN_KEEPALIVE void dd_probe_repaint_whole() {
    if (!probePainter) return;
    int w = 1, h = 1;
    platform::web::CanvasSize(w, h);
    wholeRenderer.Invalidate();
    wholeRenderer.Render(*probePainter, w, h);
}

// Draws the scene whole into the canvas alone, the backdrop too, and leaves the page to repaint its next
// frame whole through its layers.
EMSCRIPTEN_KEEPALIVE void dd_probe_repaint_flat() {
    if (!probePainter) return;
    probePainter->KeepBackdropApart(false);
    dd_probe_repaint_whole();
    probePainter->KeepBackdropApart(true);
    probePainter->MarkStale();
}

}  // extern "C"

namespace app::web {

void InstallTestProbe(platform::WebPainter& painter) {
    probePainter = &painter;
    dd_probe_install();
}

}  // namespace app::web

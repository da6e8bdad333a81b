// Module.dd.elementCenter for the browser tests: the engine's element lookup behind a small JS function.
#include "app/web/TestProbe.h"

#include <emscripten.h>

#include "engine/Engine.h"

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

}  // extern "C"

namespace app::web {

void InstallTestProbe() {
    dd_probe_install();
}

}  // namespace app::web

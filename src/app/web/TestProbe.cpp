// Module.dd.elementCenter for the browser tests: the engine's element lookup behind a small JS function.
#include "app/web/TestProbe.h"

#include <emscripten.h>

#include "engine/Engine.h"

// clang-format off
EM_JS(void, dd_probe_install, (), {
    const dd = Module.dd, canvas = dd.canvas;
    dd.elementCenter = function(name) {
        const n = lengthBytesUTF8(name) + 1, p = _malloc(n + 8);
        stringToUTF8(name, p + 8, n);
        const found = _dd_probe_element_center(p + 8, p);
        const x = HEAPF32[p >> 2], y = HEAPF32[(p >> 2) + 1];
        _free(p);
        if (!found) return null;
        const r = canvas.getBoundingClientRect();
        return {x: r.left + x * r.width / dd.bw, y: r.bottom - y * r.height / dd.bh};
    };
});
// clang-format on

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

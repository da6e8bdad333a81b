// Letterboxing of the portrait picture and pointer mapping.
#include "platform/desktop/DesktopLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

PixelRect PortraitViewport(int drawableW, int drawableH) {
    int dw = std::max(drawableW, 1), dh = std::max(drawableH, 1);
    PixelRect r;
    // Compare dw/dh with 9/16 in integers to avoid rounding at the exact shape.
    if (int64_t(dw) * 16 > int64_t(dh) * 9) {
        r.h = dh;
        r.w = std::max(1, int(std::lround(double(dh) * 9.0 / 16.0)));
    } else {
        r.w = dw;
        r.h = std::max(1, int(std::lround(double(dw) * 16.0 / 9.0)));
    }
    r.w = std::min(r.w, dw);
    r.h = std::min(r.h, dh);
    r.x = (dw - r.w) / 2;
    r.y = (dh - r.h) / 2;
    return r;
}

EnginePoint WindowToEngine(float windowX, float windowY, float pixelScaleX, float pixelScaleY,
                           const PixelRect& viewport) {
    float px = windowX * pixelScaleX - float(viewport.x);
    float py = windowY * pixelScaleY - float(viewport.y);
    return {px, float(viewport.h) - py};
}

}  // namespace platform

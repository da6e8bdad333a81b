// Fuzzes the sprite loader and the SVG renderer behind the painter: any bytes either fail with a reason
// or give a sprite of positive size, which librsvg then renders (or refuses) at a small size.
#include <cmath>
#include <string>

#include "engine/Resources.h"
#include "platform/cairo/SvgCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto sprite = engine::Resources::ParseSprite("Images/fuzz", text, &error);
    if (!sprite) {
        if (error.rfind("Images/fuzz: ", 0) != 0) __builtin_trap();
        return 0;
    }
    if (!(sprite->width > 0) || !(sprite->height > 0)) __builtin_trap();
    platform::SvgCache cache;
    cache.Get("Images/fuzz", sprite->svg, 24, 24, platform::Color{0.2f, 0.4f, 0.9f, 1.f});
    return 0;
}

// Fuzzes the drawing file reader: any bytes either fail with a reason naming the source, or give a
// drawing with a positive finite duration and strokes of points on the 0..255 grid.
#include <cmath>
#include <string>

#include "game/content/DrawingAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto drawing = game::DrawingAsset::Parse(text, "fuzz.json", "", &error);
    if (!drawing) {
        if (error.rfind("fuzz.json: ", 0) != 0) __builtin_trap();
        return 0;
    }
    if (!(drawing->duration > 0) || !std::isfinite(drawing->duration) || drawing->strokes.empty())
        __builtin_trap();
    for (const auto& stroke : drawing->strokes) {
        if (stroke.empty()) __builtin_trap();
        for (const auto& p : stroke)
            if (!(p.x >= 0 && p.x <= 255 && p.y >= 0 && p.y <= 255)) __builtin_trap();
    }
    return 0;
}

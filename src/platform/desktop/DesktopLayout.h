// Where the 9:16 game picture sits in the window, and how window points map to the engine's pixels.
#pragma once

namespace platform {

// A rectangle in drawable pixels, origin top-left, y down.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The largest 9:16 rectangle centred in a drawable of the given size (bars fill the rest), at least 1 x 1.
PixelRect PortraitViewport(int drawableW, int drawableH);

// A point in engine pixels: inside the viewport, origin at its bottom-left corner, y up.
struct EnginePoint {
    float x = 0, y = 0;
};

// Maps a window point (window coordinates, y down) into the viewport's engine pixels. `pixelScale` is
// drawable pixels per window unit (above 1 on high-density screens). Points on the bars map outside
// 0..w / 0..h, so a press there hits nothing.
EnginePoint WindowToEngine(float windowX, float windowY, float pixelScaleX, float pixelScaleY,
                           const PixelRect& viewport);

}  // namespace platform

// Colour and rectangle types shared by the platform interfaces and the engine.
#pragma once

namespace platform {

// Straight (not premultiplied) RGBA, each component 0..1, sRGB.
struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    // Builds a colour from 8-bit components, each divided by 255.
    static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// Axis-aligned rectangle in device pixels, origin top-left, y pointing down.
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    friend constexpr bool operator==(const RectF&, const RectF&) = default;
};

// The bounding box of `count` points given as x0, y0, x1, y1, ... (empty for none).
inline RectF BoundsOfPoints(const float* xy, int count) {
    if (!xy || count <= 0) return {};
    float x0 = xy[0], x1 = xy[0], y0 = xy[1], y1 = xy[1];
    for (int i = 1; i < count; ++i) {
        x0 = xy[2 * i] < x0 ? xy[2 * i] : x0;
        x1 = xy[2 * i] > x1 ? xy[2 * i] : x1;
        y0 = xy[2 * i + 1] < y0 ? xy[2 * i + 1] : y0;
        y1 = xy[2 * i + 1] > y1 ? xy[2 * i + 1] : y1;
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// An affine transform of device pixels: (x, y) -> (a x + c y + e, b x + d y + f).
struct Transform2D {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    friend constexpr bool operator==(const Transform2D&, const Transform2D&) = default;
};

}  // namespace platform

// The drawing interface every backend implements (cairo on desktop and headless, Canvas2D in the browser).
//
// Rules:
// - Coordinates are device pixels, origin at the top-left corner of the frame, x to the right, y down.
// - Angles are radians, measured clockwise from +x (because y points down), as in cairo and Canvas2D.
// - Colours are straight sRGB alpha (platform::Color); the painter composites with source-over.
// - Every shape is antialiased. Strokes use round caps and round joins.
// - Save/Restore nest the transform, the clip and the global alpha.
// - Text is UTF-8, drawn literally (never parsed as markup), one line, with the bold sans-serif face.
// - Frames are retained: a backend keeps the last frame's pixels, so that a frame can repaint only the
//   rectangles that changed (BeginRetainedFrame ... EndRetainedFrame). A frame-sized overlay layer, kept
//   the same way, holds what is drawn above a backdrop that changes on its own (a scrolling pattern);
//   CompositeOverlay lays it over the frame. Backends that keep nothing repaint whole frames. A painter
//   that keeps the backdrops apart instead shows them in a layer of its own beneath the frame, which then
//   holds only what is drawn above them, on a transparent ground. A painter may also keep a frame-sized
//   layer of what lies beneath the graphics that are moving (KeepsBeneath): CopyBeneath puts its pixels
//   back into the frame, so that a moving graphic repaints only itself and what is drawn above it.
// - The arcs of a ring sector are laid in pieces that end where they cross a multiple of RING_PIECE
//   radians, so that a sector whose ends move keeps the same curves, and pixels, everywhere between.
// - Sprites are SVG documents; a sprite is drawn scaled to fill the rectangle and multiplied by the tint,
//   so white sprites take the tint colour and coloured sprites drawn with white keep their colours.
#pragma once

#include <cmath>
#include <string_view>

#include "platform/Color.h"

namespace platform {

enum class TextAlign { Left, Center, Right };

// The angle on whose multiples the arcs of a ring sector are split (a sixteenth of a half turn).
inline constexpr double RING_PIECE = 3.14159265358979323846 / 16;

// The box of a ring sector's part between the angles `lo` <= `hi`: its ends at both radii and where its
// outer arc crosses a quarter turn; the whole ring's box for a whole turn or more.
inline RectF SectorBounds(double cx, double cy, double outer, double inner, double lo, double hi) {
    if (hi - lo >= 2 * 3.14159265358979323846)
        return {float(cx - outer), float(cy - outer), float(2 * outer), float(2 * outer)};
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    auto add = [&](double r, double a) {
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        x0 = x < x0 ? x : x0;
        x1 = x > x1 ? x : x1;
        y0 = y < y0 ? y : y0;
        y1 = y > y1 ? y : y1;
    };
    for (double r : {inner, outer}) {
        add(r, lo);
        add(r, hi);
    }
    const double quarter = 3.14159265358979323846 / 2;
    for (double a = std::ceil(lo / quarter) * quarter; a < hi; a += quarter) add(outer, a);
    return {float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
}

struct TextStyle {
    float sizePx = 32.f;  // em size in device pixels
    Color color{};        // text colour
    TextAlign align = TextAlign::Center;
    bool shrinkToFit = true;  // reduce the size until the text fits the box width
    // How much an animation scales the line from its size at rest (1 at rest). A painter may draw a
    // scaled line from a picture made at its rest size, instead of new glyphs at every frame.
    float scale = 1.f;
};

class Painter {
  public:
    virtual ~Painter() = default;

    // Starts a frame of the given pixel size, cleared to `clear`.
    virtual void BeginFrame(int widthPx, int heightPx, Color clear) = 0;
    // Ends the frame; the backend presents or keeps it for a screenshot.
    virtual void EndFrame() = 0;

    // Which surface drawing goes into: the frame, the overlay layer above it, the backdrop layer beneath
    // it (which takes ClearRect and FillTiles only), or the layer of what lies beneath moving graphics.
    enum class Target { Frame, Overlay, Backdrop, Beneath };
    // True when the backdrops are shown in a layer of their own beneath the frame (a page's compositor
    // lays the frame over them), so that a backdrop that moves costs no repaint of the frame.
    virtual bool KeepsBackdropApart() const { return false; }

    // Starts a frame that keeps the pixels of the last one (and of the overlay layer). Returns false when
    // they are lost (first frame, a new size, a backend that keeps nothing): the caller repaints it all.
    virtual bool BeginRetainedFrame(int widthPx, int heightPx) {
        BeginFrame(widthPx, heightPx, Color{0, 0, 0, 1});
        return false;
    }
    // Ends a retained frame: `damage` lists the device rectangles that were repainted, which are all that
    // need presenting.
    virtual void EndRetainedFrame(const RectF* /*damage*/, int /*count*/) { EndFrame(); }
    // Directs what follows to the frame or to the overlay layer.
    virtual void SetTarget(Target /*target*/) {}
    // Sets every pixel of a device rectangle of the current target to `c` (transparent clears it),
    // ignoring the transform, the clip and the global alpha.
    virtual void ClearRect(RectF r, Color c) {
        Save();
        SetTransform({});
        ClipRect(r);
        FillRoundedRect(r, 0.f, c);
        Restore();
    }
    // Draws the overlay layer's pixels inside a device rectangle over the frame.
    virtual void CompositeOverlay(RectF /*r*/) {}
    // True when the painter keeps the Beneath layer, whose pixels last as long as the frame's do.
    virtual bool KeepsBeneath() const { return false; }
    // Sets the frame's pixels inside a device rectangle to the Beneath layer's.
    virtual void CopyBeneath(RectF /*r*/) {}
    // Replaces the current transform.
    virtual void SetTransform(const Transform2D& m) = 0;

    virtual void Save() = 0;
    virtual void Restore() = 0;
    virtual void Translate(float x, float y) = 0;
    virtual void Scale(float sx, float sy) = 0;
    virtual void Rotate(float radians) = 0;
    // Multiplies the global alpha of everything drawn until the matching Restore.
    virtual void MultiplyAlpha(float alpha) = 0;
    // Intersects the clip with a rectangle.
    virtual void ClipRect(RectF r) = 0;

    virtual void FillRoundedRect(RectF r, float radius, Color c) = 0;
    virtual void StrokeRoundedRect(RectF r, float radius, float width, Color c) = 0;
    // A soft shadow under a rounded rectangle: the rectangle blurred by `blur` pixels.
    virtual void FillShadow(RectF r, float radius, float blur, Color c) = 0;
    // The same shadow when the calls that follow paint the device rectangle `covered` opaque: a painter
    // may leave those pixels out, as nothing of them would show.
    virtual void FillShadowAround(RectF r, float radius, float blur, Color c, RectF /*covered*/) {
        FillShadow(r, radius, blur, c);
    }
    virtual void FillCircle(float cx, float cy, float radius, Color c) = 0;
    // `count` discs of one colour, as (cx, cy, radius) triples, drawn one after another; a painter may
    // lay them down at once where that gives the same pixels.
    virtual void FillCircles(const float* xyr, int count, Color c) {
        for (int i = 0; i < count; ++i) FillCircle(xyr[3 * i], xyr[3 * i + 1], xyr[3 * i + 2], c);
    }
    // A ring sector (inner radius 0 gives a pie slice) from `startAngle` sweeping `sweep` radians.
    virtual void FillRingSector(float cx, float cy, float outerRadius, float innerRadius, float startAngle,
                                float sweep, Color c) = 0;
    // A polyline of `count` points given as x0, y0, x1, y1, ...
    virtual void StrokePolyline(const float* xy, int count, float width, Color c) = 0;
    virtual void FillPolygon(const float* xy, int count, Color c) = 0;

    // Draws one line of text vertically centred in `box`, aligned horizontally by the style.
    virtual void DrawText(std::string_view utf8, RectF box, const TextStyle& style) = 0;
    // Width in pixels of the text at the given size.
    virtual float MeasureText(std::string_view utf8, float sizePx) = 0;

    // Draws an SVG sprite; `key` identifies the document for caching (its resource path).
    virtual void DrawSvg(std::string_view key, std::string_view svgText, RectF r, Color tint) = 0;

    // Covers `area` with copies of a sprite `side` pixels square, untinted, in rows edge to edge, every
    // other row shifted by half a tile: the row through `originY` is not shifted and has a tile whose
    // top-left corner is at (`originX`, `originY`). Nothing is drawn outside `area`.
    virtual void FillTiles(std::string_view key, std::string_view svgText, RectF area, float originX,
                           float originY, float side) {
        if (side <= 0.f || area.w <= 0.f || area.h <= 0.f) return;
        Save();
        ClipRect(area);
        const float firstRow = std::floor((area.y - originY) / side);
        long row = long(firstRow);
        for (float ty = originY + firstRow * side; ty < area.y + area.h; ty += side, ++row) {
            const float shift = row % 2 != 0 ? side * 0.5f : 0.f;
            float tx = originX + shift + std::floor((area.x - originX - shift) / side) * side;
            for (; tx < area.x + area.w; tx += side)
                DrawSvg(key, svgText, {tx, ty, side, side}, Color{1, 1, 1, 1});
        }
        Restore();
    }
    // Sets every pixel of the device rectangle `groundArea` to `ground`, as ClearRect does, then draws the
    // tiles of FillTiles over it; the tiles cover all of `groundArea`. A painter may lay the two at once,
    // with the pixels that the two calls give.
    virtual void FillTilesOnGround(RectF groundArea, Color ground, std::string_view key,
                                   std::string_view svgText, RectF area, float originX, float originY,
                                   float side) {
        ClearRect(groundArea, ground);
        FillTiles(key, svgText, area, originX, originY, side);
    }
};

}  // namespace platform

// The cairo + pango painter: draws frames into an ARGB32 image surface (owned, or a caller's pixel buffer)
// for the desktop window and for headless screenshots. Text goes through Pango, sprites through librsvg.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Painter.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;

namespace platform {

class SvgCache;
class CairoShadowCache;

class CairoPainter final : public Painter {
  public:
    CairoPainter();
    ~CairoPainter() override;
    CairoPainter(const CairoPainter&) = delete;
    CairoPainter& operator=(const CairoPainter&) = delete;

    // Starts a frame on the painter's own surface; the surface is reallocated only when the size changes.
    void BeginFrame(int widthPx, int heightPx, Color clear) override;
    // Starts a frame drawn straight into `pixels` (ARGB32 native-endian premultiplied, the layout of
    // SDL_PIXELFORMAT_ARGB8888). The buffer must stay valid until EndFrame.
    void BeginFrameInto(void* pixels, int widthPx, int heightPx, int strideBytes, Color clear);
    void EndFrame() override;

    // Retained frames are drawn into `pixels` (ARGB32 or XRGB32 native-endian, the layout of a window's
    // framebuffer) from now on; null goes back to the painter's own surface. A new buffer loses the kept
    // frame.
    void SetRetainedBuffer(void* pixels, int widthPx, int heightPx, int strideBytes);
    // Retained frames on the painter's own surface (or the buffer above), with an overlay layer of the
    // same size.
    bool BeginRetainedFrame(int widthPx, int heightPx) override;
    void EndRetainedFrame(const RectF* damage, int count) override;
    void SetTarget(Target target) override;
    void ClearRect(RectF r, Color c) override;
    void CompositeOverlay(RectF r) override;
    bool KeepsBeneath() const override { return true; }
    void CopyBeneath(RectF r) override;
    void SetTransform(const Transform2D& m) override;

    void Save() override;
    void Restore() override;
    void Translate(float x, float y) override;
    void Scale(float sx, float sy) override;
    void Rotate(float radians) override;
    void MultiplyAlpha(float alpha) override;
    void ClipRect(RectF r) override;

    void FillRoundedRect(RectF r, float radius, Color c) override;
    void StrokeRoundedRect(RectF r, float radius, float width, Color c) override;
    void FillShadow(RectF r, float radius, float blur, Color c) override;
    void FillShadowAround(RectF r, float radius, float blur, Color c, RectF covered) override;
    void FillCircle(float cx, float cy, float radius, Color c) override;
    void FillCircles(const float* xyr, int count, Color c) override;
    void FillRingSector(float cx, float cy, float outerRadius, float innerRadius, float startAngle,
                        float sweep, Color c) override;
    void StrokePolyline(const float* xy, int count, float width, Color c) override;
    void FillPolygon(const float* xy, int count, Color c) override;

    void DrawText(std::string_view utf8, RectF box, const TextStyle& style) override;
    float MeasureText(std::string_view utf8, float sizePx) override;

    void DrawSvg(std::string_view key, std::string_view svgText, RectF r, Color tint) override;
    // Where every tile falls on whole device pixels, one fill with a repeating picture of two rows (the
    // second shifted half a tile): the same pixels as tile by tile, without a call per tile.
    void FillTiles(std::string_view key, std::string_view svgText, RectF area, float originX, float originY,
                   float side) override;
    // The same picture laid on the ground beforehand, so that the two are one copy.
    void FillTilesOnGround(RectF groundArea, Color ground, std::string_view key, std::string_view svgText,
                           RectF area, float originX, float originY, float side) override;

    // The surface of the current (or last) frame; null before the first frame.
    cairo_surface_t* Surface() const { return _surface; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    // Reads one pixel of the last frame as straight alpha; transparent black outside the frame.
    Color PixelAt(int x, int y) const;
    // Writes the last frame as a PNG file; on failure fills `error` with the path and the reason.
    bool WritePng(const std::string& path, std::string* error) const;
    // The most recent sprite problem (a document that does not parse or render), empty if none.
    const std::string& LastSvgError() const;

    // The bytes of pixels kept by the painter's caches (lines of text, sprites, shadows, discs, tiles).
    std::size_t CacheBytes() const;

    // True when cairo refused part of the frame being drawn (its context or surface is in an error
    // state).
    bool FrameFailed() const;

  private:
    void StartFrame(Color clear);
    void UnwindSaves();
    void SetSource(Color c);
    void RoundedRectPath(RectF r, float radius);
    struct TextExtent {
        float left = 0, right = 0;  // horizontal extent of ink and advance together, pixels from the origin
    };
    // Lays `utf8` out on `layout` at `sizePx` and returns its horizontal extent.
    TextExtent LayOut(PangoLayout* layout, std::string_view utf8, float sizePx);
    // Lays a layer's pixels inside a device rectangle over the frame, or in place of it with `replace`.
    void PaintLayer(cairo_surface_t* layer, RectF r, bool replace);

    cairo_surface_t* _surface = nullptr;
    cairo_t* _cr = nullptr;  // the current target: the frame's context, the overlay's or the beneath layer's
    cairo_t* _frameCr = nullptr;
    cairo_surface_t* _overlay = nullptr;
    cairo_t* _overlayCr = nullptr;
    cairo_surface_t* _beneath = nullptr;  // what lies beneath the moving graphics, made when first asked for
    cairo_t* _beneathCr = nullptr;
    bool _kept = false;  // the surface holds the last retained frame
    void* _retainedPixels = nullptr;
    int _retainedW = 0, _retainedH = 0, _retainedStride = 0;
    bool _external = false;
    void* _externalPixels = nullptr;
    int _width = 0;
    int _height = 0;
    int _stride = 0;

    float _alpha = 1.f;
    std::vector<float> _alphaStack;

    PangoContext* _drawContext = nullptr;     // follows the cairo transform
    PangoContext* _measureContext = nullptr;  // identity transform, for MeasureText
    PangoLayout* _drawLayout = nullptr;
    PangoLayout* _measureLayout = nullptr;
    PangoFontDescription* _font = nullptr;
    // Baseline offset below the box centre that centres the face's ascent+descent, per pixel of em size.
    float _baselineFromCentre = 0.35f;

    // Lays the text out and draws it at the current transform.
    void DrawTextNow(std::string_view utf8, RectF box, const TextStyle& style, float alpha);
    // A line of text drawn once into a bitmap and then copied: laying text out is the costliest call there
    // is, and the same lines come back frame after frame.
    struct TextBitmap {
        cairo_surface_t* surface = nullptr;
        float left = 0, right = 0;  // the laid-out line's extent from its origin
        float x0 = 0;               // the bitmap's left edge from the line's origin
        float dy = 0;               // the bitmap's top from the box's vertical centre
        uint64_t used = 0;
        uint64_t id = 0;  // never reused, unlike the surface's address
        // The bitmap's left edge from the box's left edge, for a box this wide.
        float Dx(float boxW, TextAlign align) const;
    };
    // A line that fits its box is the same bitmap in a box of any width that it fits (a box that an
    // animation widens); only a line shrunk to fit is kept per box width.
    TextBitmap* CachedText(std::string_view utf8, RectF box, const TextStyle& style);
    TextBitmap* MakeText(std::string key, std::string_view utf8, float boxW, const TextStyle& style);
    // The line's bitmap scaled to be `widthPx` wide, kept: a line that pulses passes the same sizes again.
    cairo_surface_t* ScaledText(const TextBitmap& t, int widthPx);
    std::map<std::pair<uint64_t, int>, cairo_surface_t*> _scaledTexts;
    size_t _scaledTextBytes = 0;
    std::unique_ptr<SvgCache> _svg;
    std::unique_ptr<CairoShadowCache> _shadows;
    std::unordered_map<std::string, TextBitmap> _texts;
    std::string _textKey;  // the key of the line being looked up
    struct Brick {
        std::string key;  // the sprite's
        int side = 0;     // a tile's side in pixels
        bool grounded = false;
        Color ground;  // what the tiles were laid on, when grounded
        cairo_surface_t* surface = nullptr;
    };
    // The side in device pixels of tiles that fall on whole pixels under the current transform, and the
    // grid's device origin; false when they do not.
    bool WholePixelTiles(float originX, float originY, float side, int& n, double& ox, double& oy) const;
    // The two-row picture of a tile `n` pixels square, on `ground` when given; null when it cannot be made.
    cairo_surface_t* BrickFor(std::string_view key, std::string_view svgText, int n, const Color* ground);
    // Fills the clip with the brick repeated from the device origin (ox, oy).
    void PaintBricks(cairo_surface_t* brick, double ox, double oy);
    std::vector<Brick> _bricks;  // two rows of tiles, the second shifted half a tile
    size_t _textBytes = 0;
    uint64_t _textClock = 0;
    uint64_t _textIds = 0;
    std::unordered_map<std::string, float> _widths;  // text -> its width at MEASURE_PX
    // Discs and whole rings as A8 masks, by outer and inner radius (in quarter pixels) and position
    // within the pixel (quarters, for small discs): a dotted ring turning every frame is a few dozen
    // discs, and the timer's face and ring are repainted under its changing sector every frame; each is
    // far cheaper copied than filled as a path.
    cairo_surface_t* DiscMask(int quarterOuter, int quarterInner, int fx, int fy);
    // Draws a cached disc or ring centred at (cx, cy) under a plain move; false when it cannot.
    bool FillFromMask(float cx, float cy, float outer, float inner, Color c);
    // Draws a sector of a ring as that ring's mask cut to the sector's angles pixel by pixel, so that it
    // lines up with the whole ring exactly and costs only the pixels it can touch; false when it cannot.
    bool SectorFromMask(float cx, float cy, float outer, float inner, float startAngle, float sweep, Color c);
    cairo_surface_t* _sectorMask = nullptr;  // the cut mask, kept for the next sector
    // Strokes a polyline under a plain move, turn and even scale as the union of its segments' round-ended
    // bands, worked out for the pixels inside the clip only; false under any other transform.
    bool StrokeInPixels(const float* xy, int count, float width, Color c);
    // An A8 scratch surface at least `w` x `h`, kept in `slot` for the next call; with `cleared`, its
    // first w x h pixels are zero.
    static cairo_surface_t* Scratch(cairo_surface_t*& slot, int w, int h, bool cleared = false);
    // Whole device pixels, [x0, x1) x [y0, y1); empty when x1 <= x0 or y1 <= y0.
    struct PixelBox {
        int x0, y0, x1, y1;
        bool Empty() const { return x1 <= x0 || y1 <= y0; }
    };
    // The whole pixels of the device box (x0, y0)-(x1, y1), rounded out, that the clip reaches. The
    // transform must be the identity.
    PixelBox InClip(double x0, double y0, double x1, double y1) const;
    // Fills with `c` through the first w x h pixels of a scratch mask just written, laid at (x, y) in
    // device pixels (the transform must be the identity).
    void FillThroughScratch(cairo_surface_t* scratch, int x, int y, int w, int h, Color c);
    // A disc's kept mask and where it lies in device pixels (its origin) under a plain move by (tx, ty);
    // null when the disc is too large for one.
    cairo_surface_t* PlacedDisc(double tx, double ty, float cx, float cy, float outer, float inner,
                                double& ox, double& oy);
    cairo_surface_t* _strokeMask = nullptr;
    cairo_surface_t* _discsMask = nullptr;  // the discs of one FillCircles call, laid together
    std::vector<float> _strokePoints;       // a stroke's points in device pixels
    std::unordered_map<uint64_t, cairo_surface_t*> _discs;
    size_t _discBytes = 0;
    uint64_t _discFlushes = 0;  // how many times the kept discs were let go
};

}  // namespace platform

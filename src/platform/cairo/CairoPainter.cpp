// Draws the platform Painter calls with cairo, lays text out with Pango and renders sprites with librsvg.
#include "platform/cairo/CairoPainter.h"

#include <cairo.h>
#include <fcntl.h>
#include <pango/pangocairo.h>
#include <pixman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <utility>

#include "platform/cairo/CairoShadowCache.h"
#include "platform/cairo/SvgCache.h"
#include "platform/store/FileKind.h"

namespace platform {

namespace {

constexpr const char* FONT_FAMILY = "DejaVu Sans Bold";
// Bounds of the text caches: bitmaps up to this many bytes in all, widths up to this many lines.
constexpr size_t TEXT_CACHE_BYTES = 12u << 20;
// Scaled pictures of lines that animations scale.
constexpr size_t SCALED_TEXT_BYTES = 6u << 20;
constexpr size_t WIDTH_CACHE_ENTRIES = 2048;
// Disc and ring masks: up to this radius in pixels, this many bytes in all.
constexpr float MAX_MASK_RADIUS = 320.f;
constexpr size_t DISC_CACHE_BYTES = 8u << 20;
constexpr int MAX_DISCS_TOGETHER = 128;
// Polylines of up to this many points are stroked pixel by pixel.
constexpr int MAX_PIXEL_STROKE_POINTS = 4096;
// Ring sectors up to this radius are cut from their ring's mask.
constexpr float MAX_SECTOR_MASK_RADIUS = 160.f;
// Shadows up to this many pixels (with their blur) are masked whole in one call.
constexpr int SMALL_SHADOW_PIXELS = 320 * 320;
constexpr float MIN_TEXT_PX = 1.f;
constexpr float MEASURE_PX = 100.f;  // the size lines are measured at
constexpr size_t MAX_BRICKS = 8;     // tiled backdrops kept as two rows of tiles
constexpr double PI = std::numbers::pi;

// Grey antialiasing, no metric hinting and unrounded glyph positions: text widths then scale with the
// size, so shrinking to fit converges and animated labels do not jitter.
void ConfigureContext(PangoContext* context) {
    // Pango copies the options when they are set on the context, so this object is destroyed again
    // below.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

// Single-paragraph mode keeps the text on one line: a line break inside it is shown as a glyph and
// does not start a second line. The caller owns the returned reference.
PangoLayout* NewLayout(PangoContext* context) {
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    return layout;
}

// Any byte of a multi-byte UTF-8 character is 0x80 or above. The cast matters where char is
// signed: 0xC3 would otherwise compare as -61.
bool HasNonAscii(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
}

}  // namespace

// Sets up separate contexts and layouts for drawing and measuring, so that MeasureText never
// disturbs the layout a draw is using. No surface exists until a Begin call, and until then the
// drawing calls return at once.
CairoPainter::CairoPainter()
    : _svg(std::make_unique<SvgCache>()), _shadows(std::make_unique<CairoShadowCache>()) {
    // The default font map belongs to Pango, so the destructor releases the contexts made from it
    // but not the map.
    PangoFontMap* fontMap = pango_cairo_font_map_get_default();
    _drawContext = pango_font_map_create_context(fontMap);
    _measureContext = pango_font_map_create_context(fontMap);
    ConfigureContext(_drawContext);
    ConfigureContext(_measureContext);
    _drawLayout = NewLayout(_drawContext);
    _measureLayout = NewLayout(_measureContext);
    _font = pango_font_description_from_string(FONT_FAMILY);

    // Centre the face's ascent-to-descent band in the box, whatever fallback fonts a line pulls in.
    pango_font_description_set_absolute_size(_font, 100.0 * PANGO_SCALE);
    PangoFontMetrics* metrics = pango_context_get_metrics(_measureContext, _font, nullptr);
    if (metrics) {
        const double ascent = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
        const double descent = pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE);
        // The baseline lies half of (ascent - descent) below the middle of the band, stored per
        // pixel of font size. If the metrics at 100 px were 90 and 20, the factor would be 0.35
        // and a 40 px line would have its baseline 14 px below the box's middle.
        if (ascent > 0) _baselineFromCentre = static_cast<float>((ascent - descent) / 2.0 / 100.0);
        pango_font_metrics_unref(metrics);
    }
}

CairoPainter::~CairoPainter() {
    UnwindSaves();
    _svg.reset();
    _shadows.reset();
    for (auto& [key, t] : _texts) cairo_surface_destroy(t.surface);
    for (auto& [key, surface] : _scaledTexts) cairo_surface_destroy(surface);
    for (auto& [key, d] : _discs) cairo_surface_destroy(d);
    if (_sectorMask) cairo_surface_destroy(_sectorMask);
    if (_strokeMask) cairo_surface_destroy(_strokeMask);
    if (_discsMask) cairo_surface_destroy(_discsMask);
    for (Brick& b : _bricks) cairo_surface_destroy(b.surface);
    if (_overlayCr) cairo_destroy(_overlayCr);
    if (_overlay) cairo_surface_destroy(_overlay);
    if (_beneathCr) cairo_destroy(_beneathCr);
    if (_beneath) cairo_surface_destroy(_beneath);
    if (_frameCr) cairo_destroy(_frameCr);
    if (_surface) cairo_surface_destroy(_surface);
    g_object_unref(_drawLayout);
    g_object_unref(_measureLayout);
    g_object_unref(_drawContext);
    g_object_unref(_measureContext);
    pango_font_description_free(_font);
}

// Reuses the painter's own surface while the size stays the same. A surface wrapped round a
// caller's buffer is never reused here, so a plain frame does not write into that buffer.
void CairoPainter::BeginFrame(int widthPx, int heightPx, Color clear) {
    widthPx = std::max(widthPx, 0);
    heightPx = std::max(heightPx, 0);
    // A context left in an error state by the last frame would draw nothing ever again: it is made anew.
    if (_external || !_surface || widthPx != _width || heightPx != _height || FrameFailed()) {
        // Saves are undone while the old context still exists; afterwards the alpha stack would
        // describe saves that the new context never made.
        UnwindSaves();
        if (_frameCr) cairo_destroy(_frameCr);
        if (_surface) cairo_surface_destroy(_surface);
        _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, widthPx, heightPx);
        _cr = _frameCr = cairo_create(_surface);
        _external = false;
        _externalPixels = nullptr;
        _width = widthPx;
        _height = heightPx;
        _stride = cairo_image_surface_get_stride(_surface);
    }
    StartFrame(clear);
}

// Draws straight into the caller's pixels, which cairo does not copy or free: they must stay valid
// until another surface replaces this one or the painter is destroyed. The wrapper is kept while
// the address, size and stride all stay the same.
void CairoPainter::BeginFrameInto(void* pixels, int widthPx, int heightPx, int strideBytes, Color clear) {
    if (!_external || pixels != _externalPixels || widthPx != _width || heightPx != _height ||
        strideBytes != _stride || FrameFailed()) {
        UnwindSaves();
        if (_frameCr) cairo_destroy(_frameCr);
        if (_surface) cairo_surface_destroy(_surface);
        // A bad buffer gives an error surface, on which every call quietly does nothing.
        _surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels),
                                                       CAIRO_FORMAT_ARGB32, widthPx, heightPx, strideBytes);
        _cr = _frameCr = cairo_create(_surface);
        _external = true;
        _externalPixels = pixels;
        _width = widthPx;
        _height = heightPx;
        _stride = strideBytes;
    }
    StartFrame(clear);
}

// Common start of both kinds of cleared frame. It drops what a retained frame kept, so the next
// BeginRetainedFrame asks for a full repaint.
void CairoPainter::StartFrame(Color clear) {
    UnwindSaves();
    _cr = _frameCr;
    _kept = false;
    cairo_identity_matrix(_cr);
    cairo_reset_clip(_cr);
    _alpha = 1.f;
    // The source operator replaces pixels, alpha included. With the usual over operator a
    // translucent clear colour would let the last frame show through.
    cairo_set_operator(_cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(_cr, clear.r, clear.g, clear.b, clear.a);
    cairo_paint(_cr);
    cairo_set_operator(_cr, CAIRO_OPERATOR_OVER);
    cairo_set_line_cap(_cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_antialias(_cr, CAIRO_ANTIALIAS_DEFAULT);
}

// Goes back to the frame's context even if the overlay was the last target, then flushes, so that
// the pixels can be read directly from memory.
void CairoPainter::EndFrame() {
    if (!_cr) return;
    UnwindSaves();
    _cr = _frameCr;
    cairo_surface_flush(_surface);
}

namespace {

// Brings a context whose pixels are kept back to the same drawing state that StartFrame sets,
// without painting anything.
void ResetContext(cairo_t* cr) {
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
}

}  // namespace

// Only records where the next BeginRetainedFrame should draw. A change of address, size or stride
// means that the last frame's pixels are not in this buffer, so they no longer count as kept.
void CairoPainter::SetRetainedBuffer(void* pixels, int widthPx, int heightPx, int strideBytes) {
    if (pixels != _retainedPixels || widthPx != _retainedW || heightPx != _retainedH ||
        strideBytes != _retainedStride)
        _kept = false;
    _retainedPixels = pixels;
    _retainedW = widthPx;
    _retainedH = heightPx;
    _retainedStride = strideBytes;
}

bool CairoPainter::BeginRetainedFrame(int widthPx, int heightPx) {
    widthPx = std::max(widthPx, 1);
    heightPx = std::max(heightPx, 1);
    const bool intoBuffer = _retainedPixels && widthPx == _retainedW && heightPx == _retainedH;
    bool kept = _kept && _surface && widthPx == _width && heightPx == _height &&
                (intoBuffer ? _external && _externalPixels == _retainedPixels : !_external);
    if (!kept) {
        if (intoBuffer)
            BeginFrameInto(_retainedPixels, widthPx, heightPx, _retainedStride, Color{0, 0, 0, 1});
        else
            BeginFrame(widthPx, heightPx, Color{0, 0, 0, 1});
    } else {
        UnwindSaves();
        _cr = _frameCr;
        _alpha = 1.f;
        ResetContext(_cr);
    }
    // A layer of another size than the frame is dropped, and with it what the frame kept.
    for (auto [surface, cr] : {std::pair{&_overlay, &_overlayCr}, std::pair{&_beneath, &_beneathCr}})
        if (*surface && (cairo_image_surface_get_width(*surface) != _width ||
                         cairo_image_surface_get_height(*surface) != _height)) {
            cairo_destroy(*cr);
            cairo_surface_destroy(*surface);
            *surface = nullptr;
            *cr = nullptr;
            kept = false;
        }
    _kept = false;
    return kept;
}

// The damage list is not needed: the pixels already lie in memory and nothing is presented from
// here.
void CairoPainter::EndRetainedFrame(const RectF*, int) {
    EndFrame();
    _kept = true;
}

void CairoPainter::SetTarget(Target target) {
    if (!_frameCr) return;
    UnwindSaves();
    if (target == Target::Frame) {
        _cr = _frameCr;
        return;
    }
    // Layers are made at the frame's size when first drawn into.
    auto layer = [&](cairo_surface_t*& surface, cairo_t*& cr) {
        if (!surface) {
            surface =
                cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(_width, 1), std::max(_height, 1));
            cr = cairo_create(surface);
        }
        return cr;
    };
    _cr = target == Target::Beneath ? layer(_beneath, _beneathCr) : layer(_overlay, _overlayCr);
    _alpha = 1.f;
    ResetContext(_cr);
}

void CairoPainter::CopyBeneath(RectF r) {
    PaintLayer(_beneath, r, true);
}

void CairoPainter::PaintLayer(cairo_surface_t* layer, RectF r, bool replace) {
    if (!_frameCr || !layer) return;
    cairo_surface_flush(layer);
    cairo_save(_frameCr);
    cairo_identity_matrix(_frameCr);
    cairo_reset_clip(_frameCr);
    cairo_rectangle(_frameCr, r.x, r.y, r.w, r.h);
    cairo_clip(_frameCr);
    cairo_set_operator(_frameCr, replace ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(_frameCr, layer, 0, 0);
    cairo_paint(_frameCr);
    cairo_restore(_frameCr);
}

namespace {

// A colour as cairo stores it in a pixel of an ARGB32 image: premultiplied, each channel through sixteen
// bits as cairo takes a colour in, then its top eight.
uint32_t PremultipliedPixel(Color c) {
    auto channel = [](double v) {
        return uint32_t(static_cast<uint16_t>(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5) >> 8);
    };
    const double a = std::clamp(double(c.a), 0.0, 1.0);
    return channel(a) << 24 | channel(c.r * a) << 16 | channel(c.g * a) << 8 | channel(c.b * a);
}

}  // namespace

void CairoPainter::ClearRect(RectF r, Color c) {
    if (!_cr) return;
    // A rectangle on whole pixels of an image is written straight: a few pixels of ground under new ink
    // are cheaper set than filled through cairo's state, path and compositor.
    cairo_surface_t* target = cairo_get_group_target(_cr);
    double dx = 0, dy = 0;
    if (target) cairo_surface_get_device_offset(target, &dx, &dy);
    const bool whole = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.w == std::floor(r.w) &&
                       r.h == std::floor(r.h) && dx == 0 && dy == 0;
    if (whole && target && cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32) {
        const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
        const int x0 = std::max(0, int(r.x)), y0 = std::max(0, int(r.y));
        const int x1 = std::min(w, int(r.x + r.w)), y1 = std::min(h, int(r.y + r.h));
        if (x1 <= x0 || y1 <= y0) return;
        cairo_surface_flush(target);
        unsigned char* data = cairo_image_surface_get_data(target);
        const int stride = cairo_image_surface_get_stride(target);
        if (!data) return;
        if (pixman_fill(reinterpret_cast<uint32_t*>(data), stride / 4, 32, x0, y0, x1 - x0, y1 - y0,
                        PremultipliedPixel(c))) {
            cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
            return;
        }
    }
    cairo_save(_cr);
    cairo_identity_matrix(_cr);
    cairo_reset_clip(_cr);
    cairo_rectangle(_cr, r.x, r.y, r.w, r.h);
    cairo_set_operator(_cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(_cr, c.r, c.g, c.b, c.a);
    cairo_fill(_cr);
    cairo_restore(_cr);
}

void CairoPainter::CompositeOverlay(RectF r) {
    PaintLayer(_overlay, r, false);
}

// A point maps to (a*x + c*y + e, b*x + d*y + f), the order cairo_matrix_init takes. A nearly
// singular matrix becomes a tiny uniform scale at the same offset, so what is drawn shrinks to
// almost nothing.
void CairoPainter::SetTransform(const Transform2D& m) {
    if (!_cr) return;
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.e, m.f);
    // A singular matrix would put the context in an error state for good.
    if (std::abs(double(m.a) * m.d - double(m.b) * m.c) < 1e-12)
        cairo_matrix_init(&cm, 1e-6, 0, 0, 1e-6, m.e, m.f);
    cairo_set_matrix(_cr, &cm);
}

// Ends because Save pushes an alpha only when there is a context, so Restore can pop each one.
void CairoPainter::UnwindSaves() {
    while (!_alphaStack.empty()) Restore();
}

// cairo knows nothing of the global alpha, so it is stacked here in step with cairo_save. Code in
// this class that calls cairo_save directly must pair it with cairo_restore and leave this stack
// alone.
void CairoPainter::Save() {
    if (!_cr) return;
    cairo_save(_cr);
    _alphaStack.push_back(_alpha);
}

void CairoPainter::Restore() {
    // An extra Restore is ignored; an unmatched cairo_restore would put the context in a lasting
    // error state.
    if (!_cr || _alphaStack.empty()) return;
    cairo_restore(_cr);
    _alpha = _alphaStack.back();
    _alphaStack.pop_back();
}

void CairoPainter::Translate(float x, float y) {
    if (_cr) cairo_translate(_cr, x, y);
}

void CairoPainter::Scale(float sx, float sy) {
    // A zero scale would make cairo's matrix singular and put the context in an error state for good.
    if (_cr) cairo_scale(_cr, std::abs(sx) < 1e-6f ? 1e-6f : sx, std::abs(sy) < 1e-6f ? 1e-6f : sy);
}

void CairoPainter::Rotate(float radians) {
    if (_cr) cairo_rotate(_cr, radians);
}

// Nested factors multiply: 0.5 inside 0.5 draws at 0.25. The factor applies to each shape by
// itself, so overlapping translucent shapes show through one another.
void CairoPainter::MultiplyAlpha(float alpha) {
    _alpha *= std::clamp(alpha, 0.f, 1.f);
}

void CairoPainter::ClipRect(RectF r) {
    if (!_cr) return;
    // A negative size becomes zero, an empty clip that hides everything until Restore. Passed on
    // as it is, it would clip to a rectangle on the other side of the origin.
    cairo_rectangle(_cr, r.x, r.y, std::max(r.w, 0.f), std::max(r.h, 0.f));
    cairo_clip(_cr);
}

void CairoPainter::SetSource(Color c) {
    cairo_set_source_rgba(_cr, c.r, c.g, c.b, c.a * _alpha);
}

// Expects a rectangle without negative sides, which the callers check. The radius is held to half
// the shorter side: 50 on a 100 by 40 rectangle becomes 20 and gives round ends. cairo joins the
// four arcs with the straight edges.
void CairoPainter::RoundedRectPath(RectF r, float radius) {
    const double rad = std::clamp<double>(radius, 0.0, std::min(r.w, r.h) / 2.0);
    if (rad <= 0) {
        cairo_rectangle(_cr, r.x, r.y, r.w, r.h);
        return;
    }
    const double x0 = r.x + rad, x1 = r.x + r.w - rad, y0 = r.y + rad, y1 = r.y + r.h - rad;
    cairo_new_sub_path(_cr);
    cairo_arc(_cr, x1, y0, rad, -PI / 2, 0);
    cairo_arc(_cr, x1, y1, rad, 0, PI / 2);
    cairo_arc(_cr, x0, y1, rad, PI / 2, PI);
    cairo_arc(_cr, x0, y0, rad, PI, 3 * PI / 2);
    cairo_close_path(_cr);
}

void CairoPainter::FillRoundedRect(RectF r, float radius, Color c) {
    if (!_cr || r.w <= 0 || r.h <= 0) return;
    RoundedRectPath(r, radius);
    SetSource(c);
    cairo_fill(_cr);
}

// The line is centred on the rectangle's edge, so half its width falls outside.
void CairoPainter::StrokeRoundedRect(RectF r, float radius, float width, Color c) {
    if (!_cr || r.w <= 0 || r.h <= 0 || width <= 0) return;
    RoundedRectPath(r, radius);
    SetSource(c);
    cairo_set_line_width(_cr, width);
    cairo_stroke(_cr);
}

// The shadow is a cached mask in device pixels filled with the colour; when the transform only moves and
// scales, it is placed on whole device pixels, which keeps the blit on pixman's fast path (a half-pixel
// shift of a blur is invisible).
void CairoPainter::FillShadow(RectF r, float radius, float blur, Color c) {
    FillShadowAround(r, radius, blur, c, {});
}

void CairoPainter::FillShadowAround(RectF r, float radius, float blur, Color c, RectF covered) {
    if (!_cr || r.w <= 0 || r.h <= 0 || c.a * _alpha <= 0) return;
    cairo_matrix_t m;
    cairo_get_matrix(_cr, &m);
    const double sx = std::hypot(m.xx, m.yx), sy = std::hypot(m.xy, m.yy), s = std::sqrt(sx * sy);
    const int blurPx = std::min(static_cast<int>(std::lround(blur * s)), CairoShadowCache::MAX_SIDE / 4);
    if (blurPx < 1 || sx <= 0 || sy <= 0) {
        FillRoundedRect(r, radius, c);
        return;
    }
    // Whole even pixels: a shadow one pixel off its shape's size looks the same, and a shape that an
    // animation scales then comes back to masks already made instead of making one every frame.
    auto side = [](double v) {
        return std::clamp(2 * static_cast<int>(std::lround(v / 2)), 2, CairoShadowCache::MAX_SIDE);
    };
    const int w = side(r.w * sx), h = side(r.h * sy);
    const int radiusPx = std::max(0, static_cast<int>(std::lround(radius * s)));
    cairo_surface_t* mask = _shadows->Get(w, h, radiusPx, blurPx);
    if (!mask) return;
    const int pad = CairoShadowCache::Padding(blurPx);

    cairo_save(_cr);
    SetSource(c);
    double ox = -pad, oy = -pad;
    const bool placed = m.yx == 0 && m.xy == 0 && m.xx > 0 && m.yy > 0;
    if (placed) {
        const double dx = m.xx * r.x + m.x0 + (r.w * sx - w) / 2, dy = m.yy * r.y + m.y0 + (r.h * sy - h) / 2;
        cairo_identity_matrix(_cr);
        ox += std::round(dx);
        oy += std::round(dy);
    } else {
        cairo_translate(_cr, r.x, r.y);
        cairo_scale(_cr, r.w / w, r.h / h);
    }
    // The middle of the mask is fully covered: fill it plainly and mask only the soft border.
    const int mw = w + 2 * pad, mh = h + 2 * pad;
    struct Piece {
        int x, y, w, h;
        bool masked;
    };
    Piece pieces[5];
    int count = 0;
    // A small shadow, or one too small to have a fully covered middle, is one masked copy; a large one
    // masks only its soft border and fills the middle plainly.
    if (std::min(w, h) < 2 * blurPx || mw * mh <= SMALL_SHADOW_PIXELS) {
        pieces[count++] = {0, 0, mw, mh, true};
    } else {
        const int band = pad + CairoShadowCache::CornerRadius(w, h, radiusPx, blurPx), edge = 2 * pad;
        pieces[count++] = {0, 0, mw, band, true};
        pieces[count++] = {0, mh - band, mw, band, true};
        pieces[count++] = {0, band, edge, mh - 2 * band, true};
        pieces[count++] = {mw - edge, band, edge, mh - 2 * band, true};
        pieces[count++] = {edge, band, mw - 2 * edge, mh - 2 * band, false};
    }
    // What is painted over anyway, in the mask's pixels (only where the mask lies on whole pixels).
    int hx0 = 0, hy0 = 0, hx1 = 0, hy1 = 0;
    if (placed && covered.w > 0 && covered.h > 0) {
        hx0 = int(std::ceil(covered.x - ox));
        hy0 = int(std::ceil(covered.y - oy));
        hx1 = int(std::floor(covered.x + covered.w - ox));
        hy1 = int(std::floor(covered.y + covered.h - oy));
    }
    auto paint = [&](int x, int y, int pw, int ph, bool masked) {
        if (pw <= 0 || ph <= 0) return;
        if (masked) {
            cairo_save(_cr);
            cairo_rectangle(_cr, ox + x, oy + y, pw, ph);
            cairo_clip(_cr);
            cairo_mask_surface(_cr, mask, ox, oy);
            cairo_restore(_cr);
        } else {
            cairo_rectangle(_cr, ox + x, oy + y, pw, ph);
            cairo_fill(_cr);
        }
    };
    for (int i = 0; i < count; ++i) {
        const Piece& q = pieces[i];
        const int cx0 = std::max(q.x, hx0), cy0 = std::max(q.y, hy0);
        const int cx1 = std::min(q.x + q.w, hx1), cy1 = std::min(q.y + q.h, hy1);
        // A whole masked copy stays one call: clipping it costs less than the pixels it saves only when
        // something covers it.
        if (cx1 <= cx0 || cy1 <= cy0) {
            if (q.masked && q.w == mw && q.h == mh)
                cairo_mask_surface(_cr, mask, ox, oy);
            else
                paint(q.x, q.y, q.w, q.h, q.masked);
            continue;
        }
        // The piece less what is covered: the rows above and below it, and the two sides between.
        paint(q.x, q.y, q.w, cy0 - q.y, q.masked);
        paint(q.x, cy1, q.w, q.y + q.h - cy1, q.masked);
        paint(q.x, cy0, cx0 - q.x, cy1 - cy0, q.masked);
        paint(cx1, cy0, q.x + q.w - cx1, cy1 - cy0, q.masked);
    }
    cairo_restore(_cr);
}

cairo_surface_t* CairoPainter::DiscMask(int quarterOuter, int quarterInner, int fx, int fy) {
    const uint64_t key =
        uint64_t(quarterOuter) << 32 | uint64_t(quarterInner) << 8 | uint64_t(fx) << 4 | uint64_t(fy);
    if (auto it = _discs.find(key); it != _discs.end()) return it->second;
    const double r = quarterOuter / 4.0, ri = quarterInner / 4.0;
    const int side = int(std::ceil(2 * r)) + 3;
    if (_discBytes + size_t(side) * size_t(side) > DISC_CACHE_BYTES) {
        for (auto& [k, d] : _discs) cairo_surface_destroy(d);
        _discs.clear();
        _discBytes = 0;
        ++_discFlushes;
    }
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, side, side);
    cairo_t* cr = cairo_create(mask);
    const double cx = 1 + r + fx / 4.0, cy = 1 + r + fy / 4.0;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
    if (ri > 0) {
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, cx, cy, ri, 2 * PI, 0);
    }
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    _discs.emplace(key, mask);
    _discBytes += size_t(cairo_image_surface_get_stride(mask)) * size_t(side);
    return mask;
}

cairo_surface_t* CairoPainter::PlacedDisc(double tx, double ty, float cx, float cy, float outer, float inner,
                                          double& ox, double& oy) {
    if (outer > MAX_MASK_RADIUS) return nullptr;
    // Small discs are placed to a quarter of a pixel; larger shapes on whole pixels.
    const bool fine = outer <= 24.f && inner <= 0.f;
    const int qo = std::max(1, int(std::lround(outer * 4))), qi = inner > 0 ? int(std::lround(inner * 4)) : 0;
    const double x = tx + cx - qo / 4.0 - 1, y = ty + cy - qo / 4.0 - 1;
    const double ix = std::floor(x), iy = std::floor(y);
    int fx = fine ? std::min(3, int((x - ix) * 4 + 0.5)) : 0,
        fy = fine ? std::min(3, int((y - iy) * 4 + 0.5)) : 0;
    ox = ix;
    oy = iy;
    if (!fine) {
        ox = std::round(x);
        oy = std::round(y);
    }
    return DiscMask(qo, qi, fx, fy);
}

bool CairoPainter::FillFromMask(float cx, float cy, float outer, float inner, Color c) {
    cairo_matrix_t m;
    cairo_get_matrix(_cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0) return false;
    double ox, oy;
    cairo_surface_t* mask = PlacedDisc(m.x0, m.y0, cx, cy, outer, inner, ox, oy);
    if (!mask) return false;
    // Only the transform changes here, and it is put back as it was: a whole save of the state for each
    // of a dotted ring's dozens of discs costs more than the disc.
    cairo_identity_matrix(_cr);
    SetSource(c);
    cairo_mask_surface(_cr, mask, ox, oy);
    cairo_set_matrix(_cr, &m);
    return true;
}

void CairoPainter::FillCircle(float cx, float cy, float radius, Color c) {
    if (!_cr || radius <= 0) return;
    if (FillFromMask(cx, cy, radius, 0.f, c)) return;
    cairo_new_sub_path(_cr);
    cairo_arc(_cr, cx, cy, radius, 0, 2 * PI);
    SetSource(c);
    cairo_fill(_cr);
}

// Discs drawn one after another leave each pixel as one fill through the coverage that is each disc's
// coverage laid over the others' by the colour's alpha, so a dotted ring's discs are combined in a scratch
// mask from their kept masks and filled once.
void CairoPainter::FillCircles(const float* xyr, int count, Color c) {
    if (!_cr || count <= 0) return;
    cairo_matrix_t m;
    cairo_get_matrix(_cr, &m);
    const float alpha = c.a * _alpha;
    const bool together =
        alpha > 0.f && m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && count <= MAX_DISCS_TOGETHER;
    if (!together) {
        Painter::FillCircles(xyr, count, c);
        return;
    }
    struct Placed {
        cairo_surface_t* mask;
        int x, y;
    };
    std::array<Placed, MAX_DISCS_TOGETHER> placed;
    int n = 0, x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    const uint64_t flushes = _discFlushes;
    for (int i = 0; i < count; ++i) {
        const float r = xyr[3 * i + 2];
        if (r <= 0) continue;
        double ox, oy;
        cairo_surface_t* mask =
            r <= 24.f ? PlacedDisc(m.x0, m.y0, xyr[3 * i], xyr[3 * i + 1], r, 0.f, ox, oy) : nullptr;
        if (!mask) {
            Painter::FillCircles(xyr, count, c);
            return;
        }
        const int side = cairo_image_surface_get_width(mask);
        placed[size_t(n++)] = {mask, int(ox), int(oy)};
        x0 = std::min(x0, int(ox));
        y0 = std::min(y0, int(oy));
        x1 = std::max(x1, int(ox) + side);
        y1 = std::max(y1, int(oy) + side);
    }
    // A mask made on the way may have pushed the kept ones out, those already placed with them.
    if (_discFlushes != flushes) {
        Painter::FillCircles(xyr, count, c);
        return;
    }
    if (n == 0) return;
    cairo_save(_cr);
    cairo_identity_matrix(_cr);
    const PixelBox box = InClip(x0, y0, x1, y1);
    if (box.Empty()) {
        cairo_restore(_cr);
        return;
    }
    x0 = box.x0;
    y0 = box.y0;
    x1 = box.x1;
    y1 = box.y1;
    const int w = x1 - x0, h = y1 - y0;
    cairo_surface_t* scratch = Scratch(_discsMask, w, h, true);
    unsigned char* out = scratch ? cairo_image_surface_get_data(scratch) : nullptr;
    if (!out) {
        cairo_restore(_cr);
        Painter::FillCircles(xyr, count, c);
        return;
    }
    const int os = cairo_image_surface_get_stride(scratch);
    // A disc drawn with alpha k through coverage a covers as an opaque fill through ka does, and two drawn
    // in turn as one through ka + kb - ka kb.
    const int weight = int(std::lround(std::clamp(alpha, 0.f, 1.f) * 255.f));
    for (int i = 0; i < n; ++i) {
        const Placed& p = placed[size_t(i)];
        const int side = cairo_image_surface_get_width(p.mask), ms = cairo_image_surface_get_stride(p.mask);
        const unsigned char* in = cairo_image_surface_get_data(p.mask);
        const int ax = std::max(p.x, x0), ay = std::max(p.y, y0);
        const int bx = std::min(p.x + side, x1), by = std::min(p.y + side, y1);
        for (int y = ay; y < by; ++y) {
            const unsigned char* src = in + size_t(y - p.y) * size_t(ms) + (ax - p.x);
            unsigned char* dst = out + size_t(y - y0) * size_t(os) + (ax - x0);
            for (int x = 0; x < bx - ax; ++x)
                if (src[x]) {
                    const int m = dst[x], a = (weight * src[x] + 127) / 255;
                    dst[x] = static_cast<unsigned char>(m + a - (m * a + 127) / 255);
                }
        }
    }
    const float kept = _alpha;
    _alpha = 1.f;
    FillThroughScratch(scratch, x0, y0, w, h, c.WithAlpha(1.f));
    _alpha = kept;
    cairo_restore(_cr);
}

namespace {

// An arc from `from` to `to` (either way round) in pieces that end on the multiples of RING_PIECE.
void ArcInPieces(cairo_t* cr, double cx, double cy, double r, double from, double to) {
    double a = from;
    if (to >= from) {
        while (a < to) {
            const double next = std::min(to, (std::floor(a / RING_PIECE + 1e-9) + 1) * RING_PIECE);
            cairo_arc(cr, cx, cy, r, a, next);
            a = next;
        }
    } else {
        while (a > to) {
            const double next = std::max(to, (std::ceil(a / RING_PIECE - 1e-9) - 1) * RING_PIECE);
            cairo_arc_negative(cr, cx, cy, r, a, next);
            a = next;
        }
    }
}

}  // namespace

namespace {

// How much of the pixel whose centre is (px, py), from a cone's apex, lies inside the cone from the
// direction (ax, ay) clockwise to (bx, by), at most half a turn: each side's signed distance, as a
// pixel-wide ramp. A side counts only ahead of the apex; behind it the other side decides.
inline float ConeCover(float px, float py, float ax, float ay, float bx, float by) {
    const float ea = ax * py - ay * px, eb = px * by - py * bx;
    const float ca = ax * px + ay * py > 0 ? std::clamp(ea + 0.5f, 0.f, 1.f) : (ea >= 0 ? 1.f : 0.f);
    const float cb = bx * px + by * py > 0 ? std::clamp(eb + 0.5f, 0.f, 1.f) : (eb >= 0 ? 1.f : 0.f);
    return std::max(0.f, ca + cb - 1.f);
}

}  // namespace

bool CairoPainter::SectorFromMask(float cx, float cy, float outer, float inner, float startAngle, float sweep,
                                  Color c) {
    cairo_matrix_t m;
    cairo_get_matrix(_cr, &m);
    // Only rings of a modest size with a real hole: a sunburst's long thin rays are cheaper as paths.
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || outer > MAX_SECTOR_MASK_RADIUS ||
        inner < outer * 0.5f)
        return false;
    const int qo = std::max(1, int(std::lround(outer * 4))), qi = int(std::lround(inner * 4));
    // Placed as FillFromMask places the whole ring.
    const double ox = std::round(m.x0 + cx - qo / 4.0 - 1), oy = std::round(m.y0 + cy - qo / 4.0 - 1);
    cairo_surface_t* ring = DiscMask(qo, qi, 0, 0);
    if (!ring) return false;
    const int side = cairo_image_surface_get_width(ring);
    const double mx = ox + 1 + qo / 4.0, my = oy + 1 + qo / 4.0;  // the mask's centre, in device pixels
    double lo = startAngle, hi = double(startAngle) + sweep;
    if (hi < lo) std::swap(lo, hi);
    // The sector's box, a pixel past its outer edge.
    const RectF box = SectorBounds(mx, my, qo / 4.0 + 1, qi / 4.0, lo, hi);
    cairo_save(_cr);
    cairo_identity_matrix(_cr);
    // Within the ring's mask, which lies on whole pixels.
    const PixelBox pixels =
        InClip(std::max(ox, box.x - 2.0), std::max(oy, box.y - 2.0), std::min(ox + side, box.x + box.w + 2.0),
               std::min(oy + side, box.y + box.h + 2.0));
    if (pixels.Empty()) {
        cairo_restore(_cr);
        return true;
    }
    const int x0 = pixels.x0, y0 = pixels.y0, x1 = pixels.x1, y1 = pixels.y1;
    const int w = x1 - x0, h = y1 - y0;
    cairo_surface_t* scratch = Scratch(_sectorMask, w, h);
    unsigned char* out = scratch ? cairo_image_surface_get_data(scratch) : nullptr;
    if (!out) {
        cairo_restore(_cr);
        return false;
    }
    const int os = cairo_image_surface_get_stride(scratch);
    const unsigned char* in = cairo_image_surface_get_data(ring);
    const int is = cairo_image_surface_get_stride(ring);
    // Past half a turn the sector is the whole ring less the cone it leaves out.
    const bool wide = hi - lo > PI;
    const float ax = float(std::cos(lo)), ay = float(std::sin(lo)), bx = float(std::cos(hi)),
                by = float(std::sin(hi));
    for (int y = y0; y < y1; ++y) {
        const unsigned char* src = in + size_t(y - int(oy)) * size_t(is) + (x0 - int(ox));
        unsigned char* dst = out + size_t(y - y0) * size_t(os);
        const float py = float(y + 0.5 - my);
        for (int x = 0; x < w; ++x) {
            if (!src[x]) {
                dst[x] = 0;
                continue;
            }
            const float px = float(x0 + x + 0.5 - mx);
            const float cover =
                wide ? 1.f - ConeCover(px, py, bx, by, ax, ay) : ConeCover(px, py, ax, ay, bx, by);
            dst[x] = static_cast<unsigned char>(float(src[x]) * cover + 0.5f);
        }
    }
    FillThroughScratch(scratch, x0, y0, w, h, c);
    cairo_restore(_cr);
    return true;
}

void CairoPainter::FillRingSector(float cx, float cy, float outerRadius, float innerRadius, float startAngle,
                                  float sweep, Color c) {
    if (!_cr || outerRadius <= 0 || sweep == 0 || innerRadius >= outerRadius) return;
    const bool whole = std::abs(sweep) >= 2 * PI - 1e-6;
    if (whole ? FillFromMask(cx, cy, outerRadius, innerRadius, c)
              : SectorFromMask(cx, cy, outerRadius, innerRadius, startAngle, sweep, c))
        return;
    const double a0 = startAngle, a1 = double(startAngle) + sweep;
    if (whole) {
        cairo_new_sub_path(_cr);
        cairo_arc(_cr, cx, cy, outerRadius, 0, 2 * PI);
        if (innerRadius > 0) {
            cairo_new_sub_path(_cr);
            cairo_arc_negative(_cr, cx, cy, innerRadius, 2 * PI, 0);
        }
    } else {
        ArcInPieces(_cr, cx, cy, outerRadius, a0, a1);
        if (innerRadius > 0)
            ArcInPieces(_cr, cx, cy, innerRadius, a1, a0);
        else
            cairo_line_to(_cr, cx, cy);
    }
    cairo_close_path(_cr);
    SetSource(c);
    cairo_fill(_cr);
}

void CairoPainter::FillThroughScratch(cairo_surface_t* scratch, int x, int y, int w, int h, Color c) {
    cairo_surface_mark_dirty(scratch);
    SetSource(c);
    cairo_rectangle(_cr, x, y, w, h);
    cairo_clip(_cr);
    cairo_mask_surface(_cr, scratch, x, y);
}

cairo_surface_t* CairoPainter::Scratch(cairo_surface_t*& slot, int w, int h, bool cleared) {
    if (!slot || cairo_image_surface_get_width(slot) < w || cairo_image_surface_get_height(slot) < h) {
        const int sw = std::max(w, slot ? cairo_image_surface_get_width(slot) : 0);
        const int sh = std::max(h, slot ? cairo_image_surface_get_height(slot) : 0);
        if (slot) cairo_surface_destroy(slot);
        slot = cairo_image_surface_create(CAIRO_FORMAT_A8, sw, sh);
        if (cairo_surface_status(slot) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(slot);
            slot = nullptr;
            return nullptr;
        }
    }
    cairo_surface_flush(slot);
    if (cleared) {
        unsigned char* data = cairo_image_surface_get_data(slot);
        const int stride = cairo_image_surface_get_stride(slot);
        for (int y = 0; y < h; ++y) std::memset(data + size_t(y) * size_t(stride), 0, size_t(w));
    }
    return slot;
}

CairoPainter::PixelBox CairoPainter::InClip(double x0, double y0, double x1, double y1) const {
    double kx0, ky0, kx1, ky1;
    cairo_clip_extents(_cr, &kx0, &ky0, &kx1, &ky1);
    return {int(std::floor(std::max(x0, kx0))), int(std::floor(std::max(y0, ky0))),
            int(std::ceil(std::min(x1, kx1))), int(std::ceil(std::min(y1, ky1)))};
}

bool CairoPainter::StrokeInPixels(const float* xy, int count, float width, Color c) {
    cairo_matrix_t m;
    cairo_get_matrix(_cr, &m);
    if (std::abs(m.xx - m.yy) > 1e-6 || std::abs(m.xy + m.yx) > 1e-6) return false;
    const double scale = std::hypot(m.xx, m.yx);
    if (scale <= 0 || count > MAX_PIXEL_STROKE_POINTS) return false;
    // The pen's reach in device pixels; coverage ramps over a pixel across the edge.
    const float reach = float(width * scale * 0.5);
    std::vector<float>& pts = _strokePoints;
    pts.resize(size_t(count) * 2);
    float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
    for (int i = 0; i < count; ++i) {
        const double x = xy[2 * i], y = xy[2 * i + 1];
        pts[2 * i] = float(m.xx * x + m.xy * y + m.x0);
        pts[2 * i + 1] = float(m.yx * x + m.yy * y + m.y0);
        bx0 = std::min(bx0, pts[2 * i]);
        bx1 = std::max(bx1, pts[2 * i]);
        by0 = std::min(by0, pts[2 * i + 1]);
        by1 = std::max(by1, pts[2 * i + 1]);
    }
    cairo_save(_cr);
    cairo_identity_matrix(_cr);
    const float grow = reach + 1.f;
    const float outside2 = (reach + 0.5f) * (reach + 0.5f);
    const float inside2 = reach > 0.5f ? (reach - 0.5f) * (reach - 0.5f) : -1.f;
    const PixelBox pixels = InClip(bx0 - grow, by0 - grow, bx1 + grow, by1 + grow);
    if (pixels.Empty()) {
        cairo_restore(_cr);
        return true;
    }
    const int x0 = pixels.x0, y0 = pixels.y0, x1 = pixels.x1, y1 = pixels.y1;
    const int w = x1 - x0, h = y1 - y0;
    cairo_surface_t* scratch = Scratch(_strokeMask, w, h, true);
    if (!scratch) {
        cairo_restore(_cr);
        return false;
    }
    unsigned char* out = cairo_image_surface_get_data(scratch);
    const int os = cairo_image_surface_get_stride(scratch);
    // Each segment (a lone point is one of no length) raises the pixels near it to its coverage: the
    // stroke is the union of the segments' bands, with round caps and joins, whatever run of it is drawn.
    const int segments = std::max(1, count - 1);
    for (int s = 0; s < segments; ++s) {
        const float ax = pts[2 * s], ay = pts[2 * s + 1];
        const float ex = count > 1 ? pts[2 * s + 2] : ax, ey = count > 1 ? pts[2 * s + 3] : ay;
        const float dx = ex - ax, dy = ey - ay, len2 = dx * dx + dy * dy;
        const int sy0 = std::max(y0, int(std::floor(std::min(ay, ey) - grow)));
        const int sy1 = std::min(y1, int(std::ceil(std::max(ay, ey) + grow)));
        const float sxl = std::min(ax, ex) - grow, sxr = std::max(ax, ex) + grow;
        const float len = std::sqrt(len2);
        for (int y = sy0; y < sy1; ++y) {
            const float py = float(y) + 0.5f;
            // Along a row, only where the line through the segment comes within reach.
            float xl = sxl, xr = sxr;
            if (std::abs(dy) > 1e-3f * len) {
                const float mid = ax + (py - ay) * dx / dy, half = grow * len / std::abs(dy);
                xl = std::max(xl, mid - half);
                xr = std::min(xr, mid + half);
            }
            const int rx0 = std::max(x0, int(std::floor(xl))), rx1 = std::min(x1, int(std::ceil(xr)));
            unsigned char* row = out + size_t(y - y0) * size_t(os) - x0;
            for (int x = rx0; x < rx1; ++x) {
                const float px = float(x) + 0.5f;
                const float t =
                    len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.f, 1.f) : 0.f;
                const float qx = px - ax - t * dx, qy = py - ay - t * dy, d2 = qx * qx + qy * qy;
                // Only the pixels across the edge need the distance itself.
                if (d2 >= outside2 || row[x] == 255) continue;
                if (d2 <= inside2) {
                    row[x] = 255;
                    continue;
                }
                const float cover = reach + 0.5f - std::sqrt(d2);
                const auto v = static_cast<unsigned char>(std::min(cover, 1.f) * 255.f + 0.5f);
                if (v > row[x]) row[x] = v;
            }
        }
    }
    FillThroughScratch(scratch, x0, y0, w, h, c);
    cairo_restore(_cr);
    return true;
}

void CairoPainter::StrokePolyline(const float* xy, int count, float width, Color c) {
    if (!_cr || !xy || count <= 0 || width <= 0) return;
    if (StrokeInPixels(xy, count, width, c)) return;
    cairo_move_to(_cr, xy[0], xy[1]);
    // A single point still leaves a round dot.
    if (count == 1) cairo_line_to(_cr, xy[0], xy[1]);
    for (int i = 1; i < count; ++i) cairo_line_to(_cr, xy[2 * i], xy[2 * i + 1]);
    SetSource(c);
    cairo_set_line_width(_cr, width);
    cairo_stroke(_cr);
}

// The outline closes itself, so the first point need not be repeated. Under the winding rule,
// parts that overlap in the same direction stay filled.
void CairoPainter::FillPolygon(const float* xy, int count, Color c) {
    if (!_cr || !xy || count < 3) return;
    cairo_move_to(_cr, xy[0], xy[1]);
    for (int i = 1; i < count; ++i) cairo_line_to(_cr, xy[2 * i], xy[2 * i + 1]);
    cairo_close_path(_cr);
    SetSource(c);
    cairo_fill(_cr);
}

// Sets text and size on the layout and returns its horizontal extent from the layout's origin. The
// layout copies _font, so resizing the shared description later does not affect it. Bytes that are
// not valid UTF-8 are replaced before Pango sees them.
CairoPainter::TextExtent CairoPainter::LayOut(PangoLayout* layout, std::string_view utf8, float sizePx) {
    pango_font_description_set_absolute_size(_font, std::max(sizePx, MIN_TEXT_PX) * PANGO_SCALE);
    pango_layout_set_font_description(layout, _font);
    if (g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr)) {
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    } else {
        gchar* valid = g_utf8_make_valid(utf8.data(), static_cast<gssize>(utf8.size()));
        pango_layout_set_text(layout, valid, -1);
        g_free(valid);
    }
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    TextExtent e;
    e.left = static_cast<float>(logical.x) / PANGO_SCALE;
    e.right = static_cast<float>(logical.x + logical.width) / PANGO_SCALE;
    // Ink can reach past the logical box, as with slanted or overhanging glyphs; the wider of the
    // two is what must fit.
    if (ink.width > 0) {
        e.left = std::min(e.left, static_cast<float>(ink.x) / PANGO_SCALE);
        e.right = std::max(e.right, static_cast<float>(ink.x + ink.width) / PANGO_SCALE);
    }
    return e;
}

void CairoPainter::DrawText(std::string_view utf8, RectF box, const TextStyle& style) {
    const float alpha = style.color.a * _alpha;
    if (!_cr || utf8.empty() || style.sizePx <= 0 || alpha <= 0) return;
    cairo_matrix_t m;
    cairo_get_matrix(_cr, &m);
    // Lines drawn without a turn come from the bitmap cache, made at the device size rounded to half a
    // pixel and placed on whole pixels.
    if (m.xy == 0 && m.yx == 0 && m.xx > 0 && m.xx == m.yy) {
        const double s = m.xx;
        // A line an animation scales is its bitmap at rest, scaled: a pulse or a pop-in then lays out
        // nothing, however many sizes it passes through.
        const bool scaled =
            style.scale > 0.f && std::abs(style.scale - 1.f) > 1e-3f && std::isfinite(style.scale);
        const double k = scaled ? style.scale : 1.0;
        TextStyle rest = style;
        rest.scale = 1.f;
        rest.sizePx = float(std::max(1.0, std::round(style.sizePx / k * s * 2.0) / 2.0));
        const RectF restBox{0, 0, float(std::round(box.w / k * s)), float(box.h / k * s)};
        if (TextBitmap* t = CachedText(utf8, restBox, rest)) {
            // A scaled line is drawn a whole number of pixels wide, from a picture of that width kept for
            // when the pulse comes back to it, and placed on whole pixels like any other line.
            cairo_surface_t* picture = t->surface;
            double kq = 1.0;
            if (scaled) {
                const int w = cairo_image_surface_get_width(t->surface);
                const int wide = std::max(1, int(std::lround(k * w)));
                kq = double(wide) / w;
                if (cairo_surface_t* p = ScaledText(*t, wide)) picture = p;
            }
            const double x = std::round(m.x0 + s * box.x + double(t->Dx(restBox.w, style.align)) * kq);
            const double y = std::round(m.y0 + s * (box.y + box.h / 2) + double(t->dy) * kq);
            cairo_save(_cr);
            cairo_identity_matrix(_cr);
            if (picture == t->surface && scaled) {
                cairo_translate(_cr, x, y);
                cairo_scale(_cr, kq, kq);
                cairo_set_source_surface(_cr, picture, 0, 0);
                cairo_pattern_set_filter(cairo_get_source(_cr), CAIRO_FILTER_BILINEAR);
                cairo_rectangle(_cr, 0, 0, cairo_image_surface_get_width(picture),
                                cairo_image_surface_get_height(picture));
            } else {
                cairo_set_source_surface(_cr, picture, x, y);
                cairo_rectangle(_cr, x, y, cairo_image_surface_get_width(picture),
                                cairo_image_surface_get_height(picture));
            }
            cairo_clip(_cr);
            cairo_paint_with_alpha(_cr, alpha);
            cairo_restore(_cr);
            return;
        }
    }
    DrawTextNow(utf8, box, style, alpha);
}

cairo_surface_t* CairoPainter::ScaledText(const TextBitmap& t, int widthPx) {
    const std::pair<uint64_t, int> key{t.id, widthPx};
    if (auto it = _scaledTexts.find(key); it != _scaledTexts.end()) return it->second;
    const int w = cairo_image_surface_get_width(t.surface), h = cairo_image_surface_get_height(t.surface);
    const double k = double(widthPx) / w;
    const int sh = std::max(1, int(std::ceil(h * k)));
    const size_t bytes = size_t(widthPx) * size_t(sh) * 4;
    if (bytes > SCALED_TEXT_BYTES / 8) return nullptr;
    if (_scaledTextBytes + bytes > SCALED_TEXT_BYTES) {
        for (auto& [k2, surface] : _scaledTexts) cairo_surface_destroy(surface);
        _scaledTexts.clear();
        _scaledTextBytes = 0;
    }
    cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, widthPx, sh);
    cairo_t* cr = cairo_create(scaled);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, t.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(scaled);
    _scaledTexts.emplace(key, scaled);
    _scaledTextBytes += bytes;
    return scaled;
}

float CairoPainter::TextBitmap::Dx(float boxW, TextAlign align) const {
    float ox = -left;
    if (align == TextAlign::Center) ox = (boxW - (right - left)) / 2 - left;
    if (align == TextAlign::Right) ox = boxW - right;
    return ox + x0;
}

CairoPainter::TextBitmap* CairoPainter::CachedText(std::string_view utf8, RectF box, const TextStyle& style) {
    auto byte = [](float v) {
        return static_cast<char>(std::clamp(static_cast<int>(std::lround(v * 255.f)), 0, 255));
    };
    // The key is a head of fixed length (the size to a thousandth of a pixel, the alignment, whether it
    // shrinks, the colour, and the width it is shrunk to or none) and then the text, built in a kept
    // buffer: a line is drawn many times a frame.
    const int32_t size = static_cast<int32_t>(std::lround(double(style.sizePx) * 1000.0));
    int32_t width = -1;
    std::string& key = _textKey;
    key.assign(reinterpret_cast<const char*>(&size), sizeof size);
    key.push_back(static_cast<char>(style.align));
    key.push_back(static_cast<char>(style.shrinkToFit));
    key.push_back(byte(style.color.r));
    key.push_back(byte(style.color.g));
    key.push_back(byte(style.color.b));
    const size_t widthAt = key.size();
    key.append(reinterpret_cast<const char*>(&width), sizeof width);
    key.append(utf8);
    ++_textClock;
    // The line at its own size, which is all a box it fits needs.
    TextBitmap* whole = nullptr;
    if (auto it = _texts.find(key); it != _texts.end()) {
        it->second.used = _textClock;
        whole = &it->second;
    } else {
        whole = MakeText(key, utf8, 0.f, style);
    }
    const bool shrinks = style.shrinkToFit && box.w > 0;
    if (!whole || !shrinks || whole->right - whole->left <= box.w) return whole;
    // Too wide for the box: the line shrunk to this box's width, to a hundredth of a pixel.
    width = static_cast<int32_t>(std::lround(double(box.w) * 100.0));
    key.replace(widthAt, sizeof width, reinterpret_cast<const char*>(&width), sizeof width);
    if (auto it = _texts.find(key); it != _texts.end()) {
        it->second.used = _textClock;
        return &it->second;
    }
    return MakeText(key, utf8, box.w, style);
}

// The line laid out (shrunk to `boxW` when it is above 0 and the style shrinks) and drawn into a bitmap,
// kept under `key`. Null when the bitmap would be too large to keep.
CairoPainter::TextBitmap* CairoPainter::MakeText(std::string key, std::string_view utf8, float boxW,
                                                 const TextStyle& style) {
    // Lay the line out once to learn its extent, then draw it into a bitmap of that size.
    cairo_t* saved = _cr;
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    _cr = cairo_create(probe);
    pango_cairo_update_layout(_cr, _drawLayout);
    float size = style.sizePx;
    TextExtent e = LayOut(_drawLayout, utf8, size);
    if (style.shrinkToFit && boxW > 0)
        for (int i = 0; i < 8 && e.right - e.left > boxW && size > MIN_TEXT_PX; ++i) {
            size = std::max(MIN_TEXT_PX, size * boxW / (e.right - e.left) * (i == 0 ? 0.995f : 0.97f));
            e = LayOut(_drawLayout, utf8, size);
        }
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(_drawLayout, &ink, &logical);
    cairo_destroy(_cr);
    cairo_surface_destroy(probe);
    _cr = saved;
    const int x0 = std::min(ink.x, logical.x) - 2, y0 = std::min(ink.y, logical.y) - 2;
    const int x1 = std::max(ink.x + ink.width, logical.x + logical.width) + 2;
    const int y1 = std::max(ink.y + ink.height, logical.y + logical.height) + 2;
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || size_t(w) * size_t(h) * 4 > TEXT_CACHE_BYTES / 8) return nullptr;

    const float baselineFromMiddle = _baselineFromCentre * size;
    const float top =
        baselineFromMiddle - static_cast<float>(pango_layout_get_baseline(_drawLayout)) / PANGO_SCALE;

    TextBitmap t;
    t.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(t.surface);
    pango_cairo_update_layout(cr, _drawLayout);
    cairo_set_source_rgba(cr, style.color.r, style.color.g, style.color.b, 1.0);
    cairo_move_to(cr, -x0, -y0);
    pango_cairo_show_layout(cr, _drawLayout);
    cairo_destroy(cr);
    cairo_surface_flush(t.surface);
    // Where the layout's origin goes relative to the box is worked out at each draw (TextBitmap::Dx),
    // exactly as a direct draw places it.
    t.left = e.left;
    t.right = e.right;
    t.x0 = float(x0);
    t.dy = top + float(y0);
    t.used = _textClock;
    t.id = ++_textIds;

    // Over the bound, the least recently used half goes.
    _textBytes += size_t(w) * size_t(h) * 4;
    if (_textBytes > TEXT_CACHE_BYTES) {
        std::vector<uint64_t> ages;
        for (auto& [k, v] : _texts) ages.push_back(v.used);
        std::nth_element(ages.begin(), ages.begin() + long(ages.size() / 2), ages.end());
        const uint64_t cut = ages.empty() ? 0 : ages[ages.size() / 2];
        for (auto it = _texts.begin(); it != _texts.end();) {
            if (it->second.used <= cut) {
                _textBytes -= size_t(cairo_image_surface_get_width(it->second.surface)) *
                              size_t(cairo_image_surface_get_height(it->second.surface)) * 4;
                cairo_surface_destroy(it->second.surface);
                it = _texts.erase(it);
            } else {
                ++it;
            }
        }
    }
    return &_texts.emplace(std::move(key), t).first->second;
}

// Lays the line out under the current transform and draws it at once, with the same shrinking and
// placing as CachedText but in user units.
void CairoPainter::DrawTextNow(std::string_view utf8, RectF box, const TextStyle& style, float alpha) {
    pango_cairo_update_layout(_cr, _drawLayout);

    float size = style.sizePx;
    TextExtent e = LayOut(_drawLayout, utf8, size);
    if (style.shrinkToFit && box.w > 0) {
        // Width is close to proportional to the size, so this settles in a step or two.
        for (int i = 0; i < 8 && e.right - e.left > box.w && size > MIN_TEXT_PX; ++i) {
            size = std::max(MIN_TEXT_PX, size * box.w / (e.right - e.left) * (i == 0 ? 0.995f : 0.97f));
            e = LayOut(_drawLayout, utf8, size);
        }
    }

    const float width = e.right - e.left;
    float x = box.x - e.left;
    if (style.align == TextAlign::Center) x = box.x + (box.w - width) / 2 - e.left;
    if (style.align == TextAlign::Right) x = box.x + box.w - e.right;
    const float baseline = box.y + box.h / 2 + _baselineFromCentre * size;
    const float top = baseline - static_cast<float>(pango_layout_get_baseline(_drawLayout)) / PANGO_SCALE;

    // Colour glyphs (emoji) ignore the source colour, so a translucent line goes through a group.
    const bool group = alpha < 1.f && HasNonAscii(utf8);
    if (group) {
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(_drawLayout, &ink, &logical);
        const int x0 = std::min(ink.x, logical.x), y0 = std::min(ink.y, logical.y);
        const int x1 = std::max(ink.x + ink.width, logical.x + logical.width);
        const int y1 = std::max(ink.y + ink.height, logical.y + logical.height);
        cairo_save(_cr);
        // The clip bounds the group to the line and one pixel around it, so that cairo need not
        // make a group the size of the frame.
        cairo_rectangle(_cr, x + x0 - 1, top + y0 - 1, x1 - x0 + 2, y1 - y0 + 2);
        cairo_clip(_cr);
        cairo_push_group(_cr);
        cairo_set_source_rgba(_cr, style.color.r, style.color.g, style.color.b, 1.0);
    } else {
        cairo_set_source_rgba(_cr, style.color.r, style.color.g, style.color.b, alpha);
    }
    cairo_move_to(_cr, x, top);
    pango_cairo_show_layout(_cr, _drawLayout);
    if (group) {
        // The group was drawn opaque, so the alpha is applied once here, to plain and colour
        // glyphs alike.
        cairo_pop_group_to_source(_cr);
        cairo_paint_with_alpha(_cr, alpha);
        cairo_restore(_cr);
    }
    // Drops the current point left by cairo_move_to; otherwise a sector drawn next would start
    // with a line from the text to its arc.
    cairo_new_path(_cr);
}

float CairoPainter::MeasureText(std::string_view utf8, float sizePx) {
    if (utf8.empty() || sizePx <= 0) return 0.f;
    // Widths scale with the size (metrics are not hinted), so a line is measured once, at 100 px: a
    // label whose size an animation changes is then not laid out again at every frame.
    std::string key(utf8);
    if (auto it = _widths.find(key); it != _widths.end()) return it->second * sizePx / MEASURE_PX;
    LayOut(_measureLayout, utf8, MEASURE_PX);
    PangoRectangle logical;
    pango_layout_get_extents(_measureLayout, nullptr, &logical);
    const float width = static_cast<float>(logical.width) / PANGO_SCALE;
    if (_widths.size() >= WIDTH_CACHE_ENTRIES) _widths.clear();
    _widths.emplace(std::move(key), width);
    return width * sizePx / MEASURE_PX;
}

void CairoPainter::DrawSvg(std::string_view key, std::string_view svgText, RectF r, Color tint) {
    const double alpha = tint.a * _alpha;
    if (!_cr || r.w <= 0 || r.h <= 0 || alpha <= 0) return;
    // Render at the size the rectangle has on the device, so that scaled sprites stay crisp.
    cairo_matrix_t m;
    cairo_get_matrix(_cr, &m);
    const double sx = std::hypot(m.xx, m.yx), sy = std::hypot(m.xy, m.yy);
    const int pw = std::clamp<int>(static_cast<int>(std::lround(r.w * sx)), 1, SvgCache::MAX_SIDE);
    const int ph = std::clamp<int>(static_cast<int>(std::lround(r.h * sy)), 1, SvgCache::MAX_SIDE);
    cairo_surface_t* bitmap = _svg->Get(key, svgText, pw, ph, tint);
    if (!bitmap) return;

    cairo_save(_cr);
    cairo_translate(_cr, r.x, r.y);
    // The bitmap has device size, so it is scaled back to user units: 50 wide under a scale of 2
    // is rendered at 100, drawn at half, and doubled again by the transform. Past MAX_SIDE the
    // bitmap is stretched.
    cairo_scale(_cr, r.w / pw, r.h / ph);
    cairo_rectangle(_cr, 0, 0, pw, ph);
    cairo_clip(_cr);
    cairo_set_source_surface(_cr, bitmap, 0, 0);
    cairo_paint_with_alpha(_cr, alpha);
    cairo_restore(_cr);
}

bool CairoPainter::WholePixelTiles(float originX, float originY, float side, int& n, double& ox,
                                   double& oy) const {
    cairo_matrix_t m;
    cairo_get_matrix(_cr, &m);
    auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-3; };
    const double s = m.xx, sidePx = double(side) * s;
    ox = m.x0 + s * originX;
    oy = m.y0 + s * originY;
    if (m.xy != 0 || m.yx != 0 || m.xx != m.yy || s <= 0 || !whole(sidePx) || !whole(sidePx / 2) ||
        !whole(ox) || !whole(oy) || sidePx < 2 || sidePx > SvgCache::MAX_SIDE / 2)
        return false;
    n = static_cast<int>(std::lround(sidePx));
    return true;
}

cairo_surface_t* CairoPainter::BrickFor(std::string_view key, std::string_view svgText, int n,
                                        const Color* ground) {
    for (const Brick& b : _bricks)
        if (b.side == n && b.key == key && b.grounded == (ground != nullptr) &&
            (!ground || b.ground == *ground))
            return b.surface;
    cairo_surface_t* tiles =
        ground ? BrickFor(key, svgText, n, nullptr) : _svg->Get(key, svgText, n, n, Color{1, 1, 1, 1});
    if (!tiles) return nullptr;
    cairo_surface_t* brick = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, n, 2 * n);
    cairo_t* cr = cairo_create(brick);
    if (ground) {
        // The ground as ClearRect sets it, then the tiles over it as FillTiles draws them.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, ground->r, ground->g, ground->b, ground->a);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_surface(cr, tiles, 0, 0);
        cairo_paint(cr);
    } else {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        for (int x : {0, n / 2, n / 2 - n}) {
            const int y = x == 0 ? 0 : n;
            cairo_set_source_surface(cr, tiles, x, y);
            cairo_rectangle(cr, std::max(x, 0), y, std::min(x + n, n) - std::max(x, 0), n);
            cairo_fill(cr);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(brick);
    if (_bricks.size() >= MAX_BRICKS) {
        for (Brick& b : _bricks) cairo_surface_destroy(b.surface);
        _bricks.clear();
    }
    _bricks.push_back({std::string(key), n, ground != nullptr, ground ? *ground : Color{}, brick});
    return brick;
}

void CairoPainter::PaintBricks(cairo_surface_t* brick, double ox, double oy) {
    cairo_identity_matrix(_cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(brick);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_matrix_t pm;
    cairo_matrix_init_translate(&pm, -std::round(ox), -std::round(oy));
    cairo_pattern_set_matrix(pattern, &pm);
    cairo_set_source(_cr, pattern);
    cairo_paint_with_alpha(_cr, _alpha);
    cairo_pattern_destroy(pattern);
}

void CairoPainter::FillTiles(std::string_view key, std::string_view svgText, RectF area, float originX,
                             float originY, float side) {
    if (!_cr || side <= 0.f || area.w <= 0.f || area.h <= 0.f || _alpha <= 0.f) return;
    int n = 0;
    double ox = 0, oy = 0;
    if (!WholePixelTiles(originX, originY, side, n, ox, oy)) {
        Painter::FillTiles(key, svgText, area, originX, originY, side);
        return;
    }
    cairo_surface_t* brick = BrickFor(key, svgText, n, nullptr);
    if (!brick) return;
    cairo_save(_cr);
    cairo_rectangle(_cr, area.x, area.y, area.w, area.h);
    cairo_clip(_cr);
    PaintBricks(brick, ox, oy);
    cairo_restore(_cr);
}

void CairoPainter::FillTilesOnGround(RectF groundArea, Color ground, std::string_view key,
                                     std::string_view svgText, RectF area, float originX, float originY,
                                     float side) {
    // One copy where the ground is opaque, nothing fades the tiles and the clip leaves all of the ground's
    // rectangle to them; anything else is the two calls.
    int n = 0;
    double ox = 0, oy = 0;
    cairo_surface_t* brick = nullptr;
    if (_cr && ground.a >= 1.f && _alpha >= 1.f && side > 0.f && groundArea.w > 0 && groundArea.h > 0 &&
        WholePixelTiles(originX, originY, side, n, ox, oy)) {
        cairo_save(_cr);
        cairo_identity_matrix(_cr);
        double x0, y0, x1, y1;
        cairo_clip_extents(_cr, &x0, &y0, &x1, &y1);
        cairo_restore(_cr);
        if (x0 <= groundArea.x && y0 <= groundArea.y && x1 >= groundArea.x + groundArea.w &&
            y1 >= groundArea.y + groundArea.h)
            brick = BrickFor(key, svgText, n, &ground);
    }
    if (!brick) {
        Painter::FillTilesOnGround(groundArea, ground, key, svgText, area, originX, originY, side);
        return;
    }
    cairo_save(_cr);
    cairo_identity_matrix(_cr);
    cairo_rectangle(_cr, groundArea.x, groundArea.y, groundArea.w, groundArea.h);
    cairo_clip(_cr);
    cairo_set_operator(_cr, CAIRO_OPERATOR_SOURCE);
    PaintBricks(brick, ox, oy);
    cairo_restore(_cr);
}

// Reads a pixel back as straight alpha; outside the frame it is transparent. The surface stores
// colour multiplied by alpha, so each channel is divided by it: 0x80400000 has alpha 128/255 and
// red 64/128 = 0.5.
Color CairoPainter::PixelAt(int x, int y) const {
    if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
    cairo_surface_flush(_surface);
    const unsigned char* data = cairo_image_surface_get_data(_surface);
    if (!data) return {0, 0, 0, 0};
    const auto p =
        *reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(_surface) + x * 4);
    const float a = (p >> 24) / 255.f;
    if (a <= 0) return {0, 0, 0, 0};
    auto channel = [&](int shift) { return std::min(1.f, ((p >> shift) & 255) / 255.f / a); };
    return {channel(16), channel(8), channel(0), a};
}

bool CairoPainter::WritePng(const std::string& path, std::string* error) const {
    if (!_surface) {
        if (error) *error = "cannot write '" + path + "': no frame has been drawn";
        return false;
    }
    // A frame cairo could not draw is never written: the picture would be stale or partial.
    if (FrameFailed()) {
        if (error)
            *error = "cannot write '" + path + "': drawing the frame failed (" +
                     cairo_status_to_string(cairo_status(_frameCr)) + ")";
        return false;
    }
    cairo_surface_flush(_surface);
    // Opened without blocking and checked first: a FIFO or a device in the picture's place would hang
    // or swallow the write.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const std::string why = fd < 0 && errno != ENXIO ? std::strerror(errno)
                                : fd < 0
                                    ? "it is " + KindAt(path) + ", not a regular file"
                                    : std::string("it is ") + KindOfFile(st.st_mode) + ", not a regular file";
        if (fd >= 0) ::close(fd);
        if (error) *error = "cannot write '" + path + "': " + why;
        return false;
    }
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        const int out = *static_cast<int*>(closure);
        while (length > 0) {
            const ssize_t n = ::write(out, data, length);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return CAIRO_STATUS_WRITE_ERROR;
            data += n;
            length -= static_cast<unsigned int>(n);
        }
        return CAIRO_STATUS_SUCCESS;
    };
    int out = fd;
    cairo_status_t status = cairo_surface_write_to_png_stream(_surface, write, &out);
    if (::close(fd) != 0 && status == CAIRO_STATUS_SUCCESS) status = CAIRO_STATUS_WRITE_ERROR;
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = "cannot write '" + path + "': " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

// Errors in cairo stick to a context or surface once set, so checking at the end of a frame also
// finds a failure early in it.
bool CairoPainter::FrameFailed() const {
    return (_frameCr && cairo_status(_frameCr) != CAIRO_STATUS_SUCCESS) ||
           (_surface && cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS);
}

const std::string& CairoPainter::LastSvgError() const {
    return _svg->LastError();
}

}  // namespace platform

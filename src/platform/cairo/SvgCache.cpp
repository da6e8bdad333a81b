// Parses sprites with librsvg and keeps their tinted bitmaps.
#include "platform/cairo/SvgCache.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>

#include "platform/cairo/SvgExpansion.h"

namespace platform {

namespace {

std::uint32_t PackRgb(Color c) {
    auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Multiplies premultiplied ARGB32 pixels by an rgb colour; premultiplication is unaffected because
// alpha does not change.
void MultiplyPixels(cairo_surface_t* s, std::uint32_t rgb) {
    // Multiplying by 255 gives each channel back unchanged, so a white tint can skip the whole
    // pass.
    if (rgb == 0xFFFFFFu) return;
    // Cairo needs a flush before its pixels are touched directly and a mark_dirty after, or it may
    // work from stale contents.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    if (!data) return;
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const std::uint32_t tr = rgb >> 16 & 255, tg = rgb >> 8 & 255, tb = rgb & 255;
    // Rounds to the nearest integer: 200 by 128 gives (25600 + 127) / 255 = 100. The result never
    // exceeds `a`, so a colour channel stays within its alpha, as premultiplied pixels require.
    auto mul = [](std::uint32_t a, std::uint32_t b) { return (a * b + 127) / 255; };
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            if ((p >> 24) == 0) continue;
            row[x] = (p & 0xFF000000u) | mul(p >> 16 & 255, tr) << 16 | mul(p >> 8 & 255, tg) << 8 |
                     mul(p & 255, tb);
        }
    }
    cairo_surface_mark_dirty(s);
}

}  // namespace

// Width and height sit in separate halves of one 64-bit word, so 64x32 and 32x64 mix differently.
// A collision costs only an extra comparison, because equality checks all four fields.
std::size_t SvgCache::BitmapKeyHash::operator()(const BitmapKey& k) const {
    std::size_t h = static_cast<std::size_t>(k.doc) * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<std::size_t>(k.w) << 32 | static_cast<std::size_t>(k.h)) + 0x7F4A7C15 + (h << 6) +
         (h >> 2);
    h ^= static_cast<std::size_t>(k.rgb) + 0x9E3779B9 + (h << 6) + (h >> 2);
    return h;
}

SvgCache::~SvgCache() {
    Clear();
}

// `_nextId` is not reset, so a document loaded afterwards gets an id that no earlier bitmap key
// used.
void SvgCache::Clear() {
    DropBitmaps();
    for (auto& [key, doc] : _documents)
        if (doc.handle) g_object_unref(doc.handle);
    _documents.clear();
}

void SvgCache::DropBitmaps() {
    for (auto& [key, surface] : _bitmaps) cairo_surface_destroy(surface);
    _bitmaps.clear();
    _bitmapBytes = 0;
}

// Looks up by key alone: once a key is known, `svgText` is ignored, so changed text needs a new
// key or a Clear. Failures are stored too, with a null handle, which is how Get knows not to parse
// them again.
SvgCache::Document& SvgCache::Load(std::string_view key, std::string_view svgText) {
    if (auto it = _documents.find(key); it != _documents.end()) return it->second;

    Document doc;
    doc.id = _nextId++;
    GError* error = nullptr;
    std::string tooLarge;
    // Checked before librsvg sees the text, so a document over the expansion limit is never
    // parsed.
    if (!SvgWithinExpansion(svgText, tooLarge)) {
        _lastError = "sprite '" + std::string(key) + "': " + tooLarge;
        return _documents.emplace(std::string(key), doc).first->second;
    }
    doc.handle = svgText.empty() ? nullptr
                                 : rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svgText.data()),
                                                             svgText.size(), &error);
    if (!doc.handle) {
        _lastError = "sprite '" + std::string(key) + "': " +
                     (error             ? error->message
                      : svgText.empty() ? "empty document"
                                        : "cannot parse");
    } else if (!rsvg_handle_get_intrinsic_size_in_pixels(doc.handle, &doc.width, &doc.height)) {
        // Without a size in pixels, for instance a width of 100%, the viewBox stands in: "0 0 200
        // 100" gives 200 x 100. With no viewBox either, the size stays 0, which passes the range
        // check below and means unknown to Render.
        gboolean hasW = FALSE, hasH = FALSE, hasViewBox = FALSE;
        RsvgLength w, h;
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(doc.handle, &hasW, &w, &hasH, &h, &hasViewBox, &viewBox);
        doc.width = hasViewBox ? viewBox.width : 0;
        doc.height = hasViewBox ? viewBox.height : 0;
    }
    // A size that is not finite and positive would put the bitmap's transform out of range.
    if (doc.handle && !(std::isfinite(doc.width) && std::isfinite(doc.height) && doc.width >= 0 &&
                        doc.height >= 0 && doc.width < 1e6 && doc.height < 1e6)) {
        _lastError = "sprite '" + std::string(key) + "': its size is not a finite number in range";
        g_object_unref(doc.handle);
        doc.handle = nullptr;
        doc.width = doc.height = 0;
    }
    if (error) g_error_free(error);
    return _documents.emplace(std::string(key), doc).first->second;
}

// The caller owns the returned surface. A failed allocation leaves the document usable for a later
// try, while a failed render clears its handle, after which Get returns null for that key at every
// size.
cairo_surface_t* SvgCache::Render(Document& doc, std::string_view key, int w, int h, std::uint32_t rgb) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        _lastError = "sprite '" + std::string(key) + "': cannot allocate a " + std::to_string(w) + "x" +
                     std::to_string(h) + " bitmap";
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    // Stretch the document's own size onto the bitmap so that the sprite fills it exactly.
    if (doc.width > 0 && doc.height > 0) {
        // Each axis scales separately: a 50 x 100 document in a 100 x 100 bitmap is scaled by 2
        // and 1. The viewport is then given in the document's units; with an unknown size it is
        // the bitmap itself.
        cairo_scale(cr, w / doc.width, h / doc.height);
        viewport = {0, 0, doc.width, doc.height};
    }
    GError* error = nullptr;
    const bool ok = rsvg_handle_render_document(doc.handle, cr, &viewport, &error);
    cairo_destroy(cr);
    if (!ok) {
        _lastError = "sprite '" + std::string(key) + "': " + (error ? error->message : "cannot render");
        if (error) g_error_free(error);
        cairo_surface_destroy(surface);
        // A document that fails to render once fails every time: forget it rather than retry each frame.
        g_object_unref(doc.handle);
        doc.handle = nullptr;
        return nullptr;
    }
    MultiplyPixels(surface, rgb);
    return surface;
}

// The cache keeps ownership of the surface: callers must not destroy it, nor hold it across a
// later Get or Clear, which may free it.
cairo_surface_t* SvgCache::Get(std::string_view key, std::string_view svgText, int widthPx, int heightPx,
                               Color tint) {
    if (widthPx <= 0 || heightPx <= 0) return nullptr;
    Document& doc = Load(key, svgText);
    if (!doc.handle) return nullptr;
    // The key is built from the clamped sides, so requests 5000 and 6000 wide at the same height
    // share one 4096-wide bitmap. The surface can thus be smaller than asked for.
    const int w = std::min(widthPx, MAX_SIDE), h = std::min(heightPx, MAX_SIDE);
    const BitmapKey bitmapKey{doc.id, w, h, PackRgb(tint)};
    if (auto it = _bitmaps.find(bitmapKey); it != _bitmaps.end()) return it->second;

    const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    if (_bitmapBytes + bytes > MAX_BITMAP_BYTES) DropBitmaps();
    cairo_surface_t* surface = Render(doc, key, w, h, bitmapKey.rgb);
    // Nothing has been stored or counted yet, so a failed render leaves `_bitmapBytes` in step
    // with the map.
    if (!surface) return nullptr;
    _bitmaps.emplace(bitmapKey, surface);
    _bitmapBytes += bytes;
    return surface;
}

}  // namespace platform

// Parsed SVG documents by key and their rendered, tinted bitmaps by (key, pixel size, tint), so that a
// sprite drawn every frame is parsed once and rendered once per size and colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Color.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _RsvgHandle RsvgHandle;

namespace platform {

class SvgCache {
  public:
    // Rendered bitmaps beyond this many bytes are dropped all together before the next one is made.
    static constexpr std::size_t MAX_BITMAP_BYTES = 64u << 20;
    // Largest bitmap side rendered; bigger requests are clamped.
    static constexpr int MAX_SIDE = 4096;

    SvgCache() = default;
    ~SvgCache();
    SvgCache(const SvgCache&) = delete;
    SvgCache& operator=(const SvgCache&) = delete;

    // The sprite rendered to fill widthPx x heightPx, its colours multiplied by the tint's rgb (alpha is
    // left to the caller). Null when the document does not parse or render; the failure is remembered
    // per key, so a bad document costs one parse.
    cairo_surface_t* Get(std::string_view key, std::string_view svgText, int widthPx, int heightPx,
                         Color tint);
    // The most recent failure, naming the key and the reason; empty if none.
    const std::string& LastError() const { return _lastError; }
    std::size_t BitmapBytes() const { return _bitmapBytes; }
    std::size_t BitmapCount() const { return _bitmaps.size(); }
    // Drops every document and bitmap.
    void Clear();

  private:
    struct Document {
        RsvgHandle* handle = nullptr;  // null: the document is unusable
        double width = 0, height = 0;  // intrinsic size in user units; 0 when unknown
        int id = 0;
    };
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct BitmapKey {
        int doc, w, h;
        std::uint32_t rgb;
        friend bool operator==(const BitmapKey&, const BitmapKey&) = default;
    };
    struct BitmapKeyHash {
        std::size_t operator()(const BitmapKey& k) const;
    };

    Document& Load(std::string_view key, std::string_view svgText);
    cairo_surface_t* Render(Document& doc, std::string_view key, int w, int h, std::uint32_t rgb);
    void DropBitmaps();

    std::unordered_map<std::string, Document, StringHash, std::equal_to<>> _documents;
    std::unordered_map<BitmapKey, cairo_surface_t*, BitmapKeyHash> _bitmaps;
    std::size_t _bitmapBytes = 0;
    int _nextId = 1;
    std::string _lastError;
};

}  // namespace platform

// Parsed SVG documents by key and their rendered, tinted bitmaps by (key, pixel size, tint), so that a
// sprite drawn every frame is parsed once and rendered once per size and colour. The bitmaps are held to
// a budget: past it, the least recently used go first, so what the screen shows stays rendered.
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
    // The bytes of rendered bitmaps kept. A screen's sprites take 2-9 MiB at 1080 x 1920 (the paper's
    // tiles, the flags, the race board's cars, the win screen's rays); the rest is room for the sizes
    // an animation passes through. Past it, the least recently used bitmaps go until a quarter is free.
    static constexpr std::size_t MAX_BITMAP_BYTES = 24u << 20;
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
    struct Bitmap {
        cairo_surface_t* surface = nullptr;
        std::size_t bytes = 0;
        std::uint64_t used = 0;
    };
    // Lets the least recently used bitmaps go until `room` more bytes fit in the budget.
    void MakeRoom(std::size_t room);

    std::unordered_map<BitmapKey, Bitmap, BitmapKeyHash> _bitmaps;
    std::size_t _bitmapBytes = 0;
    std::uint64_t _clock = 0;
    int _nextId = 1;
    std::string _lastError;
};

}  // namespace platform

// Alpha masks of blurred rounded rectangles, kept by pixel size, corner radius and blur, so that a card's
// shadow is computed once and then blitted every frame. Past the budget the least recently used go first.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class CairoShadowCache {
  public:
    // The bytes of masks kept (one byte a pixel): a screen's cards and buttons take about 2 MiB at
    // 1080 x 1920. Past it, the least recently used masks go until a quarter is free.
    static constexpr std::size_t MAX_BYTES = 8u << 20;
    static constexpr int MAX_SIDE = 4096;

    CairoShadowCache() = default;
    ~CairoShadowCache();
    CairoShadowCache(const CairoShadowCache&) = delete;
    CairoShadowCache& operator=(const CairoShadowCache&) = delete;

    // An A8 mask of a widthPx x heightPx rounded rectangle blurred by blurPx, padded by Padding(blurPx) on
    // every side. Null if the mask cannot be allocated.
    cairo_surface_t* Get(int widthPx, int heightPx, int radiusPx, int blurPx);
    static int Padding(int blurPx) { return blurPx; }
    // The corner radius the mask is drawn with: at least the blur, at most half the shorter side.
    static int CornerRadius(int widthPx, int heightPx, int radiusPx, int blurPx) {
        return std::min(std::max(radiusPx, blurPx), std::min(widthPx, heightPx) / 2);
    }
    std::size_t Count() const { return _masks.size(); }
    std::size_t Bytes() const { return _bytes; }
    void Clear();

  private:
    struct Key {
        int w, h, radius, blur;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Mask {
        cairo_surface_t* surface = nullptr;
        std::size_t bytes = 0;
        std::uint64_t used = 0;
    };
    static cairo_surface_t* Make(const Key& key);
    // Lets the least recently used masks go until `room` more bytes fit in the budget.
    void MakeRoom(std::size_t room);

    std::unordered_map<Key, Mask, KeyHash> _masks;
    std::size_t _bytes = 0;
    std::uint64_t _clock = 0;
};

}  // namespace platform

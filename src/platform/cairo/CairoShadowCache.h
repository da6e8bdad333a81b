// Alpha masks of blurred rounded rectangles, kept by pixel size, corner radius and blur, so that a card's
// shadow is computed once and then blitted every frame.
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_map>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class CairoShadowCache {
  public:
    // Masks beyond this many bytes are dropped all together before the next one is made.
    static constexpr std::size_t MAX_BYTES = 16u << 20;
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
    void Clear();

  private:
    struct Key {
        int w, h, radius, blur;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    static cairo_surface_t* Make(const Key& key);

    std::unordered_map<Key, cairo_surface_t*, KeyHash> _masks;
    std::size_t _bytes = 0;
};

}  // namespace platform

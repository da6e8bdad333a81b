// Computes blurred rounded-rectangle masks from the shape's signed distance and keeps them.
#include "platform/cairo/CairoShadowCache.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {

// Builds A8 coverage masks of soft-edged rounded rectangles and hands them out by clamped size,
// radius and blur. Get looks the key up through this hash and calls Make on a miss, after emptying
// the whole cache if the new mask would exceed the byte budget. The cache owns each surface, so a
// pointer from Get is good only until a later Get overflows the budget, or until Clear or
// destruction.
std::size_t CairoShadowCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = static_cast<std::size_t>(k.w) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::size_t>(k.h) + 0x7F4A7C15 + (h << 6) + (h >> 2);
    h ^= static_cast<std::size_t>(k.radius) + 0x9E3779B9 + (h << 6) + (h >> 2);
    h ^= static_cast<std::size_t>(k.blur) + 0x85EBCA6B + (h << 6) + (h >> 2);
    return h;
}

CairoShadowCache::~CairoShadowCache() {
    Clear();
}

void CairoShadowCache::Clear() {
    for (auto& [key, mask] : _masks) cairo_surface_destroy(mask.surface);
    _masks.clear();
    _bytes = 0;
}

void CairoShadowCache::MakeRoom(std::size_t room) {
    if (_bytes + room <= MAX_BYTES) return;
    const std::size_t target = MAX_BYTES - std::min(MAX_BYTES, std::max(room, MAX_BYTES / 4));
    std::vector<std::pair<std::uint64_t, Key>> ages;
    ages.reserve(_masks.size());
    for (auto& [key, m] : _masks) ages.emplace_back(m.used, key);
    std::sort(ages.begin(), ages.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [used, key] : ages) {
        if (_bytes <= target) break;
        auto it = _masks.find(key);
        cairo_surface_destroy(it->second.surface);
        _bytes -= it->second.bytes;
        _masks.erase(it);
    }
}

// Coverage falls from 1 to 0 across a band `blur` wide on either side of the outline, along a smoothstep
// (close to a Gaussian blur's profile). Corners are at least as round as the blur, as a blurred sharp
// corner would be.
cairo_surface_t* CairoShadowCache::Make(const Key& key) {
    const int pad = Padding(key.blur);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, key.w + 2 * pad, key.h + 2 * pad);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return nullptr;
    }
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    const double b = key.blur;
    const double halfW = key.w / 2.0, halfH = key.h / 2.0;
    const int radius = CornerRadius(key.w, key.h, key.radius, key.blur);
    const double rad = radius;
    const double cx = pad + halfW, cy = pad + halfH;
    const int mw = key.w + 2 * pad, mh = key.h + 2 * pad;
    // More than `band` pixels from both ends of a row, a pixel is at least `blur` inside the straight part
    // of the outline, so its coverage depends on its row alone (and likewise down a column): those columns
    // and rows are copies of the first of them, and a large shadow works out only its border bands.
    const int band = pad + radius + key.blur;
    const int copyX0 = mw > 2 * band + 1 ? band + 1 : mw, copyX1 = mw - band;
    const int copyY0 = mh > 2 * band + 1 ? band + 1 : mh, copyY1 = mh - band;
    // The mask is symmetric about both of its middle lines: the top-left quarter is worked out and
    // mirrored into the other three.
    const int hw = (mw + 1) / 2, hh = (mh + 1) / 2;
    for (int y = 0; y < hh; ++y) {
        unsigned char* row = data + y * stride;
        if (y >= copyY0 && y < copyY1) {
            std::memcpy(row, data + (copyY0 - 1) * stride, size_t(mw));
            continue;
        }
        const double qy = std::abs(y + 0.5 - cy) - (halfH - rad);
        for (int x = 0; x < hw; ++x) {
            if (x == copyX0 && copyX0 < copyX1) {
                std::memset(row + x, row[x - 1], size_t(hw - x));
                break;
            }
            const double qx = std::abs(x + 0.5 - cx) - (halfW - rad);
            const double d =
                std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - rad;
            const double t = std::clamp((d + b) / (2 * b), 0.0, 1.0);
            row[x] = static_cast<unsigned char>(std::lround(255.0 * (1.0 - t * t * (3.0 - 2.0 * t))));
        }
        for (int x = hw; x < mw; ++x) row[x] = row[mw - 1 - x];
    }
    for (int y = hh; y < mh; ++y) std::memcpy(data + y * stride, data + (mh - 1 - y) * stride, size_t(mw));
    cairo_surface_mark_dirty(mask);
    return mask;
}

cairo_surface_t* CairoShadowCache::Get(int widthPx, int heightPx, int radiusPx, int blurPx) {
    const Key key{std::clamp(widthPx, 1, MAX_SIDE), std::clamp(heightPx, 1, MAX_SIDE), std::max(radiusPx, 0),
                  std::clamp(blurPx, 1, MAX_SIDE / 4)};
    if (auto it = _masks.find(key); it != _masks.end()) {
        it->second.used = ++_clock;
        return it->second.surface;
    }
    const int pad = Padding(key.blur);
    const std::size_t bytes = static_cast<std::size_t>(key.w + 2 * pad) * (key.h + 2 * pad);
    MakeRoom(bytes);
    cairo_surface_t* mask = Make(key);
    if (!mask) return nullptr;
    _masks.emplace(key, Mask{mask, bytes, ++_clock});
    _bytes += bytes;
    return mask;
}

}  // namespace platform

// Checks that the retained drawing equals a full repaint over a whole headless run: every frame is drawn
// into a kept painter as a window would (only what changed), and every `stride`-th frame the same moment
// is drawn whole into a second painter and the two pixel buffers are compared. The first frame that
// differs is remembered with the box of the differing pixels and their count.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/Runner.h"
#include "engine/Engine.h"
#include "platform/cairo/CairoPainter.h"

namespace keptframe {

struct Difference {
    long long frame = -1;                // the engine's frame number; -1 when every checked frame matched
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box of the differing pixels, x1 and y1 past the last
    long pixels = 0;
    int worst = 0;  // the largest channel difference
    std::string Describe() const {
        if (pixels == 0) return "";
        return (frame >= 0 ? "frame " + std::to_string(frame) + ": " : std::string()) +
               std::to_string(pixels) + " px differ in " + std::to_string(x1 - x0) + "x" +
               std::to_string(y1 - y0) + " at (" + std::to_string(x0) + ", " + std::to_string(y0) +
               "), worst channel " + std::to_string(worst);
    }
};

// Compares two ARGB32 surfaces of the same size; rows that are equal byte for byte are skipped at once.
// A pixel differs when a channel is off by more than `tolerance`.
inline Difference Compare(cairo_surface_t* a, cairo_surface_t* b, int tolerance) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    Difference d;
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) {
        d.pixels = long(w) * h;
        d.x1 = w;
        d.y1 = h;
        return d;
    }
    const int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    d.x0 = w;
    d.y0 = h;
    for (int y = 0; y < h; ++y) {
        const unsigned char* ra = pa + long(y) * sa;
        const unsigned char* rb = pb + long(y) * sb;
        if (std::memcmp(ra, rb, size_t(w) * 4) == 0) continue;
        for (int x = 0; x < w; ++x) {
            int worst = 0;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(int(ra[x * 4 + c]) - int(rb[x * 4 + c])));
            if (worst <= tolerance) continue;
            d.worst = std::max(d.worst, worst);
            ++d.pixels;
            d.x0 = std::min(d.x0, x);
            d.y0 = std::min(d.y0, y);
            d.x1 = std::max(d.x1, x + 1);
            d.y1 = std::max(d.y1, y + 1);
        }
    }
    if (d.pixels == 0) d = {};
    return d;
}

// Watches a runner from construction on; a checker outlives none of the runner's frames.
class Checker {
  public:
    // Antialiased edges composited through the overlay layer, and the faint rim of a shadow painted
    // straight into the frame beside one composited from the overlay, round by up to about 25 units; ink
    // missing or left behind is off by 150 and more.
    static constexpr int TOLERANCE = 32;

    Checker(app::HeadlessRunner& runner, int stride) : _runner(runner), _stride(std::max(stride, 1)) {
        runner.DrawEveryFrame(&_kept);
        runner.AfterEachFrame([this] { AfterFrame(); });
    }
    ~Checker() {
        _runner.AfterEachFrame({});
        _runner.DrawEveryFrame(nullptr);
    }
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    // The first frame that differed (frame -1 when none did).
    const Difference& First() const { return _first; }
    long Checked() const { return _checked; }
    // Where to write the kept and the whole picture of the first differing frame, as PNG files.
    void KeepPicturesIn(std::string prefix) { _pngPrefix = std::move(prefix); }

  private:
    void AfterFrame() {
        if (++_frames % _stride != 0 || _first.frame >= 0 || !_kept.Surface()) return;
        const int w = _runner.Width(), h = _runner.Height();
        engine::Engine::Get().Render(_whole, w, h);
        ++_checked;
        Difference d = Compare(_kept.Surface(), _whole.Surface(), TOLERANCE);
        if (d.pixels == 0) return;
        d.frame = engine::Engine::Get().FrameCount();
        _first = d;
        if (!_pngPrefix.empty()) {
            _kept.WritePng(_pngPrefix + "-kept.png", nullptr);
            _whole.WritePng(_pngPrefix + "-whole.png", nullptr);
        }
    }

    app::HeadlessRunner& _runner;
    int _stride;
    long _frames = 0, _checked = 0;
    platform::CairoPainter _kept, _whole;
    Difference _first;
    std::string _pngPrefix;
};

}  // namespace keptframe

// Frame cost of the cairo painter on a full-size portrait frame: cards with shadows and their labels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/cairo/CairoPainter.h"

using namespace platform;

namespace {

// Times a complete begin-to-end frame of the cairo painter, with shadows and cards laid down first
// and text over them. The painter, colours and strings are made once outside the timed loop, so
// only drawing is measured. Both loops use the same five-column grid.
void BM_CairoFrameCardsAndLabels(benchmark::State& state) {
    CairoPainter painter;
    const Color paper = Color::FromBytes(0xFF, 0xF6, 0xE9);
    const Color navy = Color::FromBytes(0x1E, 0x2A, 0x44);
    const Color shadow{0, 0, 0, 0.18f};
    const std::string labels[] = {"Bear",     "Giraffe", "Zoë 🐻",      "مرحبا",
                                  "Umbrella", "+3",      "Lighthouse", "4 PTS"};
    for (auto _ : state) {
        painter.BeginFrame(1080, 1920, paper);
        for (int i = 0; i < 50; ++i) {
            // Card 7 is column 2, row 1, at (440, 225); the last card ends at (1020, 1855), inside
            // the frame.
            const RectF card{40.f + (i % 5) * 200.f, 40.f + (i / 5) * 185.f, 180.f, 150.f};
            painter.FillShadow({card.x, card.y + 6, card.w, card.h}, 24, 14, shadow);
            // The red byte runs from 76 to 125, so it cannot overflow.
            painter.FillRoundedRect(card, 24, Color::FromBytes(0x4C + i, 0x9A, 0xE0));
        }
        for (int i = 0; i < 20; ++i) {
            // The 370 pitch is two card rows, which centres each label on a card of every second
            // row.
            const RectF box{40.f + (i % 5) * 200.f, 90.f + (i / 5) * 370.f, 180.f, 50.f};
            painter.DrawText(labels[i % 8], box, {40, navy, TextAlign::Center, true});
        }
        painter.EndFrame();
        benchmark::DoNotOptimize(painter.Surface());
    }
}
BENCHMARK(BM_CairoFrameCardsAndLabels)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

namespace {

// The timer's dial at 540 x 960, as a question repaints it: a band across the ring where its filling end
// moved, and the whole dial when its dotted circle steps.
void DrawDial(CairoPainter& painter, float sweep, int parts) {
    const float cx = 270.f, cy = 182.4f;
    const Color blue = Color::FromBytes(0x4C, 0x9A, 0xE0), pale{0.3f, 0.6f, 0.9f, 0.55f};
    for (int i = 0; i < 40 && (parts & 1); ++i) {
        const float a = float(i) * 6.2831853f / 40.f + 0.01f;
        painter.FillCircle(cx + 47.f * std::cos(a), cy + 47.f * std::sin(a), 2.2f, pale);
    }
    if (parts & 2) painter.FillCircle(cx, cy, 44.f, Color{1, 1, 1, 1});
    if (parts & 2) painter.FillRingSector(cx, cy, 44.f, 35.2f, 0.f, 6.2831853f, blue);
    if (parts & 4)
        painter.FillRingSector(cx, cy, 44.f, 35.2f, -1.5707963f, sweep, Color::FromBytes(0x1E, 0x2A, 0x44));
}

void BM_CairoDial(benchmark::State& state) {
    CairoPainter painter;
    painter.BeginFrame(540, 960, Color::FromBytes(0xFF, 0xF6, 0xE9));
    const bool band = state.range(0) == 1;
    const RectF area = band ? RectF{224, 181, 92, 12} : RectF{218, 131, 104, 103};
    float sweep = 2.f;
    for (auto _ : state) {
        painter.Save();
        painter.ClipRect(area);
        DrawDial(painter, sweep, int(state.range(1)));
        painter.Restore();
        sweep = sweep > 5.f ? 2.f : sweep + 0.01f;
        benchmark::DoNotOptimize(painter.Surface());
    }
}
BENCHMARK(BM_CairoDial)->ArgsProduct({{0, 1}, {1, 2, 4, 7}})->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// One answer button of a 540 x 960 frame (its shadow, its two faces) repainted inside a damaged rectangle,
// and the drawing card repainted where a few pixels of ink grew.
void BM_CairoButton(benchmark::State& state) {
    CairoPainter painter;
    painter.BeginFrame(540, 960, Color::FromBytes(0xFF, 0xF6, 0xE9));
    const bool small = state.range(0) == 1;
    const RectF area = small ? RectF{233, 521, 28, 12} : RectF{228, 747, 312, 194};
    const int parts = int(state.range(1));
    for (auto _ : state) {
        painter.Save();
        painter.ClipRect(area);
        if (small) {
            painter.FillRoundedRect({32, 240, 475, 336}, 18, Color{1, 1, 1, 1});
        } else {
            // With what the button's base covers of it left out, as a replay draws it.
            if (parts & 1)
                painter.FillShadowAround({247, 769, 293, 155}, 21.8f, 8.5f, Color{0, 0, 0, 0.18f},
                                         {249, 787, 289, 107});
            if (parts & 2) {
                painter.FillRoundedRect({249, 765, 289, 151}, 21.8f, Color::FromBytes(0x3A, 0x7B, 0xC0));
                painter.FillRoundedRect({249, 765, 289, 144}, 21.8f, Color::FromBytes(0x4C, 0x9A, 0xE0));
            }
        }
        painter.Restore();
        benchmark::DoNotOptimize(painter.Surface());
    }
}
BENCHMARK(BM_CairoButton)->Args({1, 2})->Args({0, 1})->Args({0, 2})->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A doodle's stroke where it grew: a few of its segments repainted inside a small damaged rectangle.
void BM_CairoStrokeEnd(benchmark::State& state) {
    CairoPainter painter;
    painter.BeginFrame(540, 960, Color::FromBytes(0xFF, 0xF6, 0xE9));
    const int n = int(state.range(0));
    std::vector<float> xy;
    for (int i = 0; i < n; ++i) {
        xy.push_back(240.f + 4.f * float(i));
        xy.push_back(520.f + 3.f * std::sin(float(i) * 0.7f));
    }
    for (auto _ : state) {
        painter.Save();
        painter.ClipRect({233, 514, 28, 14});
        painter.StrokePolyline(xy.data(), n, 3.f, Color::FromBytes(0x1E, 0x2A, 0x44));
        painter.Restore();
        benchmark::DoNotOptimize(painter.Surface());
    }
}
BENCHMARK(BM_CairoStrokeEnd)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace

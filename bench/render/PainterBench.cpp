// Frame cost of the cairo painter on a full-size portrait frame: cards with shadows and their labels.
#include <benchmark/benchmark.h>

#include <string>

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

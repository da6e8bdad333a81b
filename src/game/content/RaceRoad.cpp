// Race road drawing.
#include "game/content/RaceRoad.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

const engine::Color KERB_RED = engine::Color::FromBytes(0xE8, 0x4A, 0x3F);
const engine::Color SHADOW = engine::Color::FromBytes(0x1E, 0x2A, 0x44, 0x40);

}  // namespace

void RaceRoad::Draw(engine::DrawContext& ctx, const platform::RectF& px) {
    auto& p = ctx.painter;
    const float u = ctx.unitsToPx;
    // Off the screen (the board waits beside it between reveals) it costs no calls: nothing of it, its
    // shadow included, would show.
    const float reach = ctx.ShadowReach();
    if (ctx.OffFrame({px.x - reach, px.y - reach, px.w + 2.f * reach, px.h + 2.f * reach})) return;
    const float radius = std::min(Theme::CARD_RADIUS * u, std::min(px.w, px.h) * 0.5f);
    ctx.DropShadow(px, radius, SHADOW);
    p.FillRoundedRect(px, radius, color);

    const float m = margin * u, k = kerb * u;
    const float roadH = std::min(float(std::max(lanes, 1)) * laneHeight * u, px.h - 2.f * (m + k));
    if (roadH <= 0.f) return;
    const float left = px.x + m, right = px.x + px.w - m;
    const float top = px.y + (px.h - roadH) * 0.5f;
    p.Save();
    p.ClipRect({left, top - k, right - left, roadH + 2.f * k});
    // Kerbs: red and white blocks along both edges.
    const float block = 40.f * u;
    for (float x = left; x < right; x += block) {
        bool red = int(std::lround((x - left) / block)) % 2 == 0;
        engine::Color c = red ? KERB_RED : Theme::WHITE;
        p.FillRoundedRect({x, top - k, block + 0.5f, k}, 0.f, c);
        p.FillRoundedRect({x, top + roadH, block + 0.5f, k}, 0.f, c);
    }
    p.FillRoundedRect({left, top, right - left, roadH}, 0.f, Theme::ROAD);

    // Dashed lines between the lanes.
    const float dash = 34.f * u, gap = 26.f * u, lineW = 6.f * u;
    for (int i = 1; i < lanes; ++i) {
        float y = top + roadH * float(i) / float(lanes);
        for (float x = left + gap * 0.5f; x < right; x += dash + gap)
            p.FillRoundedRect({x, y - lineW * 0.5f, std::min(dash, right - x), lineW}, lineW * 0.5f,
                              Theme::ROAD_LINE);
    }

    // The start line, and the finish: two columns of chequers from the finish share rightwards.
    const float startPx = px.x + startUnits * u;
    p.FillRoundedRect({startPx - 5.f * u, top, 10.f * u, roadH}, 0.f, Theme::WHITE);
    const float finishPx = px.x + px.w * finishX;
    const float side = checker * u;
    const int rows = std::max(1, int(std::ceil(roadH / side)));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < 2; ++i) {
            engine::Color c = (i + j) % 2 == 0 ? Theme::NAVY : Theme::WHITE;
            p.FillRoundedRect({finishPx + float(i) * side, top + float(j) * side, side + 0.5f, side + 0.5f},
                              0.f, c);
        }
    p.Restore();
}

}  // namespace game

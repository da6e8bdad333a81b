// Paper pattern: one tile of doodles, repeated over the rectangle and shifted by the texture offset.
#include "game/content/PaperPattern.h"

#include <cmath>

#include "engine/Components.h"
#include "game/content/Theme.h"

namespace game {
namespace {

const char* const MAIN_TEXTURE = "_MainTex";
constexpr float TAU = 6.2831853f;

float Fract(float v) {
    return v - std::floor(v);
}

}  // namespace

engine::Vec2 PaperPattern::Offset() const {
    const engine::Element* e = GetElement();
    auto* renderer = e ? e->GetComponent<engine::Renderer>() : nullptr;
    return renderer ? renderer->OwnMaterial().GetTextureOffset(MAIN_TEXTURE) : engine::Vec2{0.f, 0.f};
}

void PaperPattern::Draw(engine::DrawContext& ctx, const platform::RectF& px) {
    const float side = tile * ctx.unitsToPx;
    if (side < 4.f || opacity <= 0.f) return;
    auto& p = ctx.painter;
    const float w = inkWidth * ctx.unitsToPx;
    auto ink = [&](int i) {
        engine::Color c = Theme::PATTERN_INK[i % 4];
        return c.WithAlpha(c.a * opacity);
    };
    // The texture moves against its offset, as a scrolled texture does (y up on screen).
    const engine::Vec2 offset = Offset();
    const float shiftX = -Fract(offset.x) * side, shiftY = Fract(offset.y) * side;
    p.Save();
    p.ClipRect(px);
    // Every other row is set half a tile across, so the doodles do not line up in columns. Rows are
    // counted on the texture, so a row keeps its place in the pattern as the offset passes whole tiles.
    const int firstRow = -1 - int(std::floor(offset.y));
    int row = firstRow;
    for (float ty = px.y + shiftY - side; ty < px.y + px.h; ty += side, ++row) {
        const float stagger = (row % 2 != 0) ? side * 0.5f : 0.f;
        for (float tx = px.x + shiftX - side - stagger; tx < px.x + px.w; tx += side) {
            auto at = [&](float u, float v) { return engine::Vec2{tx + u * side, ty + v * side}; };
            auto line = [&](std::initializer_list<engine::Vec2> pts, int colour) {
                _scratch.clear();
                for (auto q : pts) {
                    _scratch.push_back(q.x);
                    _scratch.push_back(q.y);
                }
                p.StrokePolyline(_scratch.data(), int(_scratch.size() / 2), w, ink(colour));
            };
            // A five-pointed star outline.
            _scratch.clear();
            engine::Vec2 star = at(0.2f, 0.2f);
            for (int k = 0; k <= 10; ++k) {
                float r = (k % 2 == 0 ? 0.075f : 0.032f) * side;
                float a = -TAU / 4.f + float(k) * TAU / 10.f;
                _scratch.push_back(star.x + r * std::cos(a));
                _scratch.push_back(star.y + r * std::sin(a));
            }
            p.StrokePolyline(_scratch.data(), 11, w, ink(0));
            // A ring.
            engine::Vec2 ring = at(0.72f, 0.16f);
            p.FillRingSector(ring.x, ring.y, 0.05f * side, 0.05f * side - w, 0.f, TAU, ink(1));
            // A cross.
            engine::Vec2 cross = at(0.47f, 0.48f);
            const float c = 0.04f * side;
            line({{cross.x - c, cross.y - c}, {cross.x + c, cross.y + c}}, 2);
            line({{cross.x - c, cross.y + c}, {cross.x + c, cross.y - c}}, 2);
            // A squiggle.
            _scratch.clear();
            for (int k = 0; k <= 16; ++k) {
                float u = 0.08f + 0.24f * float(k) / 16.f;
                engine::Vec2 q = at(u, 0.74f + 0.025f * std::sin(float(k) / 16.f * 2.f * TAU));
                _scratch.push_back(q.x);
                _scratch.push_back(q.y);
            }
            p.StrokePolyline(_scratch.data(), 17, w, ink(3));
            // A small triangle.
            engine::Vec2 tri = at(0.8f, 0.6f);
            const float t = 0.045f * side;
            line({{tri.x, tri.y - t},
                  {tri.x + t, tri.y + t * 0.8f},
                  {tri.x - t, tri.y + t * 0.8f},
                  {tri.x, tri.y - t}},
                 0);
            // Three dots.
            for (int k = 0; k < 3; ++k) {
                engine::Vec2 d = at(0.56f + 0.05f * float(k), 0.88f - 0.02f * float(k % 2));
                p.FillCircle(d.x, d.y, w * 0.75f, ink(1 + k));
            }
        }
    }
    p.Restore();
}

}  // namespace game

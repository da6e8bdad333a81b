// Paper pattern: one tile of doodles, repeated over the rectangle and shifted by the texture offset.
#include "game/content/PaperPattern.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Components.h"
#include "game/content/Theme.h"

namespace game {
namespace {

const char* const MAIN_TEXTURE = "_MainTex";
constexpr float TAU = 6.2831853f;
constexpr float SCROLL_STEP = 2.f;  // layout units

float Fract(float v) {
    return v - std::floor(v);
}

}  // namespace

engine::Vec2 PaperPattern::Offset() const {
    const engine::Element* e = GetElement();
    auto* renderer = e ? e->GetComponent<engine::Renderer>() : nullptr;
    return renderer ? renderer->OwnMaterial().GetTextureOffset(MAIN_TEXTURE) : engine::Vec2{0.f, 0.f};
}

// One tile of doodles as an SVG document in layout units: the painter renders it once per pixel size and
// then only copies it, where stroking the few hundred small doodles of a full screen took milliseconds.
const std::string& PaperPattern::TileSvg() {
    if (!_svg.empty() && _svgTile == tile && _svgInk == inkWidth && _svgOpacity == opacity) return _svg;
    _svgTile = tile;
    _svgInk = inkWidth;
    _svgOpacity = opacity;
    const float side = tile;
    const float w = inkWidth;
    char buf[160];
    auto ink = [&](int i, const char* attr) {
        engine::Color c = Theme::PATTERN_INK[i % 4];
        std::snprintf(buf, sizeof buf, " %s=\"rgb(%d,%d,%d)\" %s-opacity=\"%g\"", attr,
                      int(std::lround(c.r * 255.f)), int(std::lround(c.g * 255.f)),
                      int(std::lround(c.b * 255.f)), attr, double(c.a * opacity));
        return std::string(buf);
    };
    auto num = [&](float v) {
        std::snprintf(buf, sizeof buf, "%.3f", double(v));
        return std::string(buf);
    };
    auto polyline = [&](const std::vector<engine::Vec2>& pts, int colour) {
        std::string out = "<polyline fill=\"none\"" + ink(colour, "stroke") + " points=\"";
        for (auto q : pts) out += num(q.x * side) + "," + num(q.y * side) + " ";
        return out + "\"/>";
    };
    std::snprintf(
        buf, sizeof buf,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %g %g\" width=\"%g\" height=\"%g\">",
        double(side), double(side), double(side), double(side));
    _svg = buf;
    _svg += "<g stroke-width=\"" + num(w) + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">";
    // A five-pointed star outline.
    std::vector<engine::Vec2> star;
    for (int k = 0; k <= 10; ++k) {
        float r = k % 2 == 0 ? 0.075f : 0.032f;
        float a = -TAU / 4.f + float(k) * TAU / 10.f;
        star.push_back({0.2f + r * std::cos(a), 0.2f + r * std::sin(a)});
    }
    _svg += polyline(star, 0);
    // A ring.
    _svg += "<circle fill=\"none\"" + ink(1, "stroke") + " cx=\"" + num(0.72f * side) + "\" cy=\"" +
            num(0.16f * side) + "\" r=\"" + num(0.05f * side - w * 0.5f) + "\"/>";
    // A cross.
    const float c = 0.04f;
    _svg += polyline({{0.47f - c, 0.48f - c}, {0.47f + c, 0.48f + c}}, 2);
    _svg += polyline({{0.47f - c, 0.48f + c}, {0.47f + c, 0.48f - c}}, 2);
    // A squiggle.
    std::vector<engine::Vec2> squiggle;
    for (int k = 0; k <= 16; ++k)
        squiggle.push_back(
            {0.08f + 0.24f * float(k) / 16.f, 0.74f + 0.025f * std::sin(float(k) / 16.f * 2.f * TAU)});
    _svg += polyline(squiggle, 3);
    // A small triangle.
    const float t = 0.045f;
    _svg += polyline(
        {{0.8f, 0.6f - t}, {0.8f + t, 0.6f + t * 0.8f}, {0.8f - t, 0.6f + t * 0.8f}, {0.8f, 0.6f - t}}, 0);
    _svg += "</g>";
    // Three dots.
    for (int k = 0; k < 3; ++k)
        _svg += "<circle" + ink(1 + k, "fill") + " cx=\"" + num((0.56f + 0.05f * float(k)) * side) +
                "\" cy=\"" + num((0.88f - 0.02f * float(k % 2)) * side) + "\" r=\"" + num(w * 0.75f) + "\"/>";
    _svg += "</svg>";
    std::snprintf(buf, sizeof buf, "PaperPattern/%g/%g/%g", double(tile), double(inkWidth), double(opacity));
    _key = buf;
    return _svg;
}

void PaperPattern::Draw(engine::DrawContext& ctx, const platform::RectF& px) {
    if (tile * ctx.unitsToPx < 4.f || opacity <= 0.f) return;
    // A tile a whole, even number of pixels on a grid on whole pixels, at every screen size: a painter then
    // lays the paper as one repeating picture of two rows (the second set half a tile across), where a
    // tile of a fraction of a pixel is drawn tile by tile. The tile is at most a pixel off its layout size.
    const float side = 2.f * std::round(tile * ctx.unitsToPx * 0.5f);
    auto& p = ctx.painter;
    const std::string& svg = TileSvg();
    // The texture moves against its offset, as a scrolled texture does (y up on screen).
    const engine::Vec2 offset = Offset();
    // The drift moves in steps of two layout units (a pixel at 540 wide, two at 1080): a faint pattern
    // drifting that slowly looks the same, and the paper then changes about ten times a second at any
    // size instead of at every pixel.
    const float step = std::max(1.f, std::round(SCROLL_STEP * ctx.unitsToPx));
    const float shiftX = std::round(-Fract(offset.x) * side / step) * step;
    const float shiftY = std::round(Fract(offset.y) * side / step) * step;
    // Every other row is set half a tile across, so the doodles do not line up in columns. Rows are
    // counted on the texture, so a row keeps its place in the pattern as the offset passes whole tiles:
    // the row at the top edge is shifted when its number is odd.
    const int firstRow = -1 - int(std::floor(offset.y));
    const float originY = std::round(px.y) + shiftY - side - (firstRow % 2 != 0 ? side : 0.f);
    p.FillTiles(_key, svg, px, std::round(px.x) + shiftX - side, originY, side);
}

}  // namespace game

// Recording, bounds, fingerprints and replay of a frame's drawing calls.
#include "engine/DisplayList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace engine {

namespace {

using platform::RectF;
using platform::Transform2D;

// Antialiasing reaches a little past a shape's edge.
constexpr float AA_MARGIN = 2.f;
// A replay hands a run of discs to the painter this many at a time at most.
constexpr int CIRCLES_AT_ONCE = 64;

// Composes two transforms so that a point goes through b and then a, with x' = a*x + c*y + e and
// y' = b*x + d*y + f. With a moving by (10, 0) and b doubling, x = 3 lands on 16. The recording
// calls pass the current transform as a, so the newest step acts closest to the shape's own
// coordinates.
Transform2D Multiply(const Transform2D& a, const Transform2D& b) {  // b applied first
    return {a.a * b.a + a.c * b.b, a.b * b.a + a.d * b.b,       a.a * b.c + a.c * b.d,
            a.b * b.c + a.d * b.d, a.a * b.e + a.c * b.f + a.e, a.b * b.e + a.d * b.f + a.f};
}

// The device-space bounding box of a local rectangle.
RectF MapRect(const Transform2D& m, const RectF& r) {
    // All four corners are mapped, because under a rotation any of them can become an extreme. The
    // box is then larger than the turned shape: a 10 by 10 square turned by 45 degrees gets a box
    // about 14.1 wide.
    const float xs[4] = {r.x, r.x + r.w, r.x, r.x + r.w};
    const float ys[4] = {r.y, r.y, r.y + r.h, r.y + r.h};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < 4; ++i) {
        float x = m.a * xs[i] + m.c * ys[i] + m.e, y = m.b * xs[i] + m.d * ys[i] + m.f;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

RectF Intersect(const RectF& a, const RectF& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that only share an edge count as disjoint: {0, 0, 10, 10} and {10, 0, 5, 5} give
    // x0 = x1 = 10 and so an empty result.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

RectF Inflate(const RectF& r, float dx, float dy) {
    return {r.x - dx, r.y - dy, r.w + 2 * dx, r.h + 2 * dy};
}

bool Contains(const RectF& outer, const RectF& inner) {
    return outer.w > 0 && outer.h > 0 && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
}

// The whole pixels inside a device rectangle.
RectF InnerPixels(const RectF& r) {
    const float x0 = std::ceil(r.x), y0 = std::ceil(r.y);
    const float x1 = std::floor(r.x + r.w), y1 = std::floor(r.y + r.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// A rectangle without width or height meets nothing, even when it lies inside the other one.
// Replay relies on this to pass over commands whose bounds were emptied.
bool Meets(const RectF& a, const RectF& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w &&
           a.y < b.y + b.h && b.y < a.y + a.h;
}

// FNV-1a over 8-byte words (then the odd bytes), fed field by field: every call of every frame is
// fingerprinted, so this must be quick.
struct Hasher {
    uint64_t h = 0xcbf29ce484222325ull;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, b + i, 8);
            h = (h ^ w) * 0x100000001b3ull;
            // Multiplication carries changes only towards higher bits, so the shift brings the
            // upper bits back down where they can affect the low ones.
            h ^= h >> 29;
        }
        for (; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    }
    // Hashes the object's raw bytes, so T must be plain data without padding; stray padding bytes
    // would give equal calls different fingerprints. 0.f and -0.f also hash differently.
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
    // The length goes in first, so where the text ends is part of the fingerprint and an empty
    // text still contributes its zero.
    void Text(std::string_view s) {
        Value(s.size());
        Bytes(s.data(), s.size());
    }
};

}  // namespace

// Only fills under a transform that keeps rectangles upright are opaque anywhere: a rounded rectangle
// inside its corners, a disc inside the square within it, a tiled backdrop all over its area. A fill is
// antialiased, so only pixels wholly inside its shape (and inside the clip) count.
RectF DisplayList::OpaqueArea(const Command& c) const {
    if (c.bounds.w <= 0 || c.alpha < 1.f || c.m.b != 0.f || c.m.c != 0.f) return {};
    RectF local;
    if (c.op == Op::RoundedRect) {
        if (c.color.a < 1.f) return {};
        // The larger of the two bands that the corners leave whole: across and down.
        const float rad = std::clamp(c.f[0], 0.f, std::min(c.r.w, c.r.h) * 0.5f);
        const RectF across{c.r.x, c.r.y + rad, c.r.w, c.r.h - 2 * rad};
        const RectF down{c.r.x + rad, c.r.y, c.r.w - 2 * rad, c.r.h};
        const float sx = std::abs(c.m.a), sy = std::abs(c.m.d);
        local = across.h * sy * c.r.w * sx >= down.w * sx * c.r.h * sy ? across : down;
    } else if (c.op == Op::Tiles) {
        local = c.r;
    } else if (c.op == Op::Circle) {
        if (c.color.a < 1.f) return {};
        // The square inside the circle, a pixel in from its corners: a painter may place a disc to a
        // fraction of a pixel.
        const float half = c.f[2] * std::numbers::sqrt2_v<float> * 0.5f;
        local = {c.f[0] - half, c.f[1] - half, 2 * half, 2 * half};
        return Intersect(Intersect(InnerPixels(Inflate(MapRect(c.m, local), -1.f, -1.f)),
                                   c.clipped ? InnerPixels(c.clip) : RectF{0, 0, float(_w), float(_h)}),
                         {0, 0, float(_w), float(_h)});
    } else {
        return {};
    }
    RectF r = InnerPixels(MapRect(c.m, local));
    if (c.clipped) r = Intersect(r, InnerPixels(c.clip));
    return Intersect(r, {0, 0, float(_w), float(_h)});
}

// A call covers no more than its bounds, which are quick to test first.
bool DisplayList::Covers(const Command& c, const RectF& area) const {
    return Contains(c.bounds, area) && Contains(OpaqueArea(c), area);
}

// The stores are emptied together because commands refer to points and characters by offset, and
// items to commands by index. The measurer is not owned and must stay alive while text is
// recorded; with null, MeasureText answers 0.
void DisplayList::Reset(int widthPx, int heightPx, platform::Painter* measurer) {
    _cmds.clear();
    _items.clear();
    _points.clear();
    _chars.clear();
    _stack.clear();
    _state = {};
    _w = widthPx;
    _h = heightPx;
    _measurer = measurer;
}

// Starts from a fresh state, so a transform, clip or unmatched Save left by the previous graphic
// cannot reach this one. The count starts at zero and Add raises it, which keeps an item's
// commands in one contiguous run from its first index.
void DisplayList::BeginItem(DrawItemKey key, bool backdrop) {
    _stack.clear();
    _state = {};
    _items.push_back({key, uint32_t(_cmds.size()), 0, backdrop});
}

void DisplayList::Save() {
    _stack.push_back(_state);
}

void DisplayList::Restore() {
    // A Restore without a matching Save is ignored and leaves the current state as it is.
    if (_stack.empty()) return;
    _state = _stack.back();
    _stack.pop_back();
}

void DisplayList::Translate(float x, float y) {
    // The step is applied in the current local coordinates: after Scale(2, 2), moving by 5 shifts
    // later shapes by 10 device pixels.
    _state.m = Multiply(_state.m, {1, 0, 0, 1, x, y});
}

void DisplayList::Scale(float sx, float sy) {
    _state.m = Multiply(_state.m, {sx, 0, 0, sy, 0, 0});
}

void DisplayList::Rotate(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    _state.m = Multiply(_state.m, {c, s, -s, c, 0, 0});
}

void DisplayList::MultiplyAlpha(float alpha) {
    // Nested factors multiply, so 0.5 inside 0.5 draws at 0.25. Clamping each one means a nested
    // call can only keep or lower the opacity.
    _state.alpha *= std::clamp(alpha, 0.f, 1.f);
}

void DisplayList::ClipRect(RectF r) {
    // The clip is turned into device pixels at once, so later transform changes do not move it.
    // Under a rotation it becomes the bounding box of the turned rectangle. Further clips can only
    // shrink it until a Restore, and an empty intersection stays in force and empties the bounds
    // of what follows.
    RectF d = MapRect(_state.m, {r.x, r.y, std::max(r.w, 0.f), std::max(r.h, 0.f)});
    _state.clip = _state.clipped ? Intersect(_state.clip, d) : d;
    _state.clipped = true;
}

void DisplayList::SetTransform(const Transform2D& m) {
    // Replaces the transform outright; alpha stays, and so does the clip, which is already in
    // device pixels.
    _state.m = m;
}

// Appends a command holding the current state and works out its device bounds: the mapped local
// box, widened by the margin, then cut to the clip and the frame. An untransformed circle of
// radius 10 at (5, 5) has the box {-5, -5, 20, 20}, widened to {-7, -7, 24, 24} and cut to {0, 0,
// 17, 17}. The reference is good only until the next Add, which may move the vector's storage.
// Callers fill in the remaining fields and then call Finish.
DisplayList::Command& DisplayList::Add(Op op, RectF localBounds) {
    _cmds.emplace_back();
    Command& c = _cmds.back();
    c.op = op;
    c.m = _state.m;
    c.alpha = _state.alpha;
    c.clipped = _state.clipped;
    c.clip = _state.clip;
    RectF b = Inflate(MapRect(_state.m, localBounds), AA_MARGIN, AA_MARGIN);
    if (c.clipped) b = Intersect(b, c.clip);
    c.bounds = Intersect(b, {0, 0, float(_w), float(_h)});
    // Calls recorded before the first BeginItem are kept as commands but belong to no item.
    if (!_items.empty()) ++_items.back().count;
    return c;
}

// Fingerprints everything that decides the call's pixels; calls that draw nothing get empty bounds.
void DisplayList::Finish(Command& c) {
    if (c.alpha <= 0.f) c.bounds = {};
    Hasher h;
    h.Value(c.op);
    h.Value(c.m);
    h.Value(c.alpha);
    h.Value(c.clipped);
    if (c.clipped) h.Value(c.clip);
    h.Value(c.r);
    h.Value(c.f);
    h.Value(c.color);
    // The coordinates are hashed, not their offset in the store: the offset shifts whenever an
    // earlier call gains or loses points, though this call's pixels stay the same. The text below
    // is treated alike.
    if (c.pointCount) h.Bytes(PointsOf(c), size_t(c.pointCount) * 2 * sizeof(float));
    h.Text(TextOf(c));
    // A sprite's document decides its pixels as much as its key: where it lives and how long it is.
    if (!c.svg.empty()) {
        h.Value(c.svg.data());
        h.Value(c.svg.size());
    }
    if (c.op == Op::Text) {
        h.Value(c.style.sizePx);
        h.Value(c.style.color);
        h.Value(c.style.align);
        h.Value(c.style.shrinkToFit);
        h.Value(c.style.scale);
    }
    c.hash = h.h;
}

void DisplayList::FillRoundedRect(RectF r, float radius, platform::Color c) {
    Command& cmd = Add(Op::RoundedRect, r);
    cmd.r = r;
    cmd.f[0] = radius;
    cmd.color = c;
    // A call that draws nothing is still recorded, with empty bounds, so it counts in its item
    // while Replay skips it.
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) cmd.bounds = {};
    Finish(cmd);
}

void DisplayList::StrokeRoundedRect(RectF r, float radius, float width, platform::Color c) {
    // The stroke is centred on the rectangle's edge, so half its width lies outside: a width of 4
    // widens the box by 2 on each side.
    Command& cmd = Add(Op::StrokeRoundedRect, Inflate(r, width * 0.5f, width * 0.5f));
    cmd.r = r;
    cmd.f[0] = radius;
    cmd.f[1] = width;
    cmd.color = c;
    if (r.w <= 0 || r.h <= 0 || width <= 0 || c.a <= 0) cmd.bounds = {};
    Finish(cmd);
}

void DisplayList::FillShadow(RectF r, float radius, float blur, platform::Color c) {
    // The shadow fades out beyond its rectangle, so the bounds allow twice the blur plus 2 units:
    // a blur of 10 reaches 22 on each side. A negative blur counts as zero here.
    const float reach = std::max(blur, 0.f) * 2.f + 2.f;
    Command& cmd = Add(Op::Shadow, Inflate(r, reach, reach));
    cmd.r = r;
    cmd.f[0] = radius;
    cmd.f[1] = blur;
    cmd.color = c;
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) cmd.bounds = {};
    Finish(cmd);
}

void DisplayList::FillCircle(float cx, float cy, float radius, platform::Color c) {
    Command& cmd = Add(Op::Circle, {cx - radius, cy - radius, 2 * radius, 2 * radius});
    cmd.f[0] = cx;
    cmd.f[1] = cy;
    cmd.f[2] = radius;
    cmd.color = c;
    if (radius <= 0 || c.a <= 0) cmd.bounds = {};
    Finish(cmd);
}

void DisplayList::FillRingSector(float cx, float cy, float outerRadius, float innerRadius, float startAngle,
                                 float sweep, platform::Color c) {
    // The bounds take in the whole outer disc, whatever part of it the sweep covers, so no angles
    // need to be examined.
    Command& cmd = Add(Op::Ring, {cx - outerRadius, cy - outerRadius, 2 * outerRadius, 2 * outerRadius});
    cmd.f[0] = cx;
    cmd.f[1] = cy;
    cmd.f[2] = outerRadius;
    cmd.f[3] = innerRadius;
    cmd.f[4] = startAngle;
    cmd.f[5] = sweep;
    cmd.color = c;
    // Only a sweep of exactly zero counts as nothing to draw; a negative one keeps its bounds.
    if (outerRadius <= 0 || sweep == 0 || innerRadius >= outerRadius || c.a <= 0) cmd.bounds = {};
    Finish(cmd);
}

void DisplayList::StrokePolyline(const float* xy, int count, float width, platform::Color c) {
    // Without points there is nothing to bound, so no command is recorded at all.
    if (!xy || count <= 0) return;
    RectF pb = platform::BoundsOfPoints(xy, count);
    Command& cmd = Add(Op::Polyline, Inflate(pb, width * 0.5f, width * 0.5f));
    // The start is counted in (x, y) pairs and must be read before the new coordinates are
    // appended. Growing the point store does not disturb cmd, which lives in the command vector.
    cmd.points = uint32_t(_points.size() / 2);
    cmd.pointCount = uint32_t(count);
    _points.insert(_points.end(), xy, xy + 2 * count);
    cmd.f[0] = width;
    cmd.color = c;
    if (width <= 0 || c.a <= 0) cmd.bounds = {};
    Finish(cmd);
}

bool DisplayList::Extends(const Command& now, const DisplayList& earlier, const Command& before,
                          RectF& grown) const {
    // The earlier stroke needs at least one point, or the unsigned subtraction below would wrap
    // around. Equal counts are refused too, as nothing was added.
    if (now.op != Op::Polyline || before.op != Op::Polyline || before.pointCount == 0 ||
        now.pointCount <= before.pointCount)
        return false;
    if (!(now.m == before.m) || now.alpha != before.alpha || now.clipped != before.clipped ||
        (now.clipped && !(now.clip == before.clip)) || now.f[0] != before.f[0] ||
        !(now.color == before.color))
        return false;
    const float* a = earlier.PointsOf(before);
    const float* b = PointsOf(now);
    // The old points must match byte for byte; if one of them moved, the old part of the stroke
    // would need repainting as well.
    if (std::memcmp(a, b, size_t(before.pointCount) * 2 * sizeof(float)) != 0) return false;
    // Starts at the old last point, because the first new segment leaves from there. Growing from
    // 5 to 8 points gives from = 4 and a box around points 4 to 7.
    const uint32_t from = before.pointCount - 1;
    const float w = now.f[0];
    RectF pb = platform::BoundsOfPoints(b + size_t(from) * 2, int(now.pointCount - from));
    RectF r = Inflate(MapRect(now.m, Inflate(pb, w * 0.5f, w * 0.5f)), AA_MARGIN, AA_MARGIN);
    if (now.clipped) r = Intersect(r, now.clip);
    grown = Intersect(r, {0, 0, float(_w), float(_h)});
    return true;
}

namespace {

// The device box of a ring sector's part between the angles `lo` and `hi` (lo <= hi).
RectF SectorBox(const DisplayList::Command& c, double lo, double hi) {
    return MapRect(c.m, platform::SectorBounds(c.f[0], c.f[1], c.f[2], std::max(0.f, c.f[3]), lo, hi));
}

}  // namespace

bool DisplayList::MovesRingEnds(const Command& now, const Command& before, RectF& atStart,
                                RectF& atEnd) const {
    if (now.op != Op::Ring || before.op != Op::Ring || !(now.m == before.m) || now.alpha != before.alpha ||
        now.clipped != before.clipped || (now.clipped && !(now.clip == before.clip)) ||
        !(now.color == before.color) || now.f[0] != before.f[0] || now.f[1] != before.f[1] ||
        now.f[2] != before.f[2] || now.f[3] != before.f[3] || now.bounds.w <= 0 || before.bounds.w <= 0)
        return false;
    // Whole rings are drawn another way; a sector that turns round is a new picture.
    const double full = 2 * std::numbers::pi - 1e-6;
    const double w0 = before.f[5], w1 = now.f[5];
    if (std::abs(w0) >= full || std::abs(w1) >= full || (w0 > 0) != (w1 > 0)) return false;
    // The angles each covers, as the painter lays them: its arcs' pieces end on multiples of RING_PIECE,
    // so between the old and the new ends only the pieces that hold an end can differ.
    const double s0 = before.f[4], s1 = now.f[4];
    const double lo0 = std::min(s0, s0 + w0), hi0 = std::max(s0, s0 + w0);
    const double lo1 = std::min(s1, s1 + w1), hi1 = std::max(s1, s1 + w1);
    const double piece = platform::RING_PIECE;
    // A rasterizer may treat a row of pixels as a whole, so the rows a changed piece crosses are repainted
    // across the whole sector.
    const RectF across = SectorBox(now, std::min(lo0, lo1), std::max(hi0, hi1));
    auto area = [&](double lo, double hi) {
        RectF rows = SectorBox(now, lo, hi);
        rows.x = across.x;
        rows.w = across.w;
        RectF r = Inflate(rows, AA_MARGIN, AA_MARGIN);
        if (now.clipped) r = Intersect(r, now.clip);
        return Intersect(r, {0, 0, float(_w), float(_h)});
    };
    atStart =
        lo0 != lo1 ? area(std::min(lo0, lo1), std::ceil(std::max(lo0, lo1) / piece + 1e-6) * piece) : RectF{};
    atEnd = hi0 != hi1 ? area(std::floor(std::min(hi0, hi1) / piece - 1e-6) * piece, std::max(hi0, hi1))
                       : RectF{};
    return true;
}

void DisplayList::FillPolygon(const float* xy, int count, platform::Color c) {
    // Fewer than three points enclose no area, so nothing is recorded.
    if (!xy || count < 3) return;
    Command& cmd = Add(Op::Polygon, platform::BoundsOfPoints(xy, count));
    cmd.points = uint32_t(_points.size() / 2);
    cmd.pointCount = uint32_t(count);
    _points.insert(_points.end(), xy, xy + 2 * count);
    cmd.color = c;
    if (c.a <= 0) cmd.bounds = {};
    Finish(cmd);
}

void DisplayList::DrawText(std::string_view utf8, RectF box, const platform::TextStyle& style) {
    // The line is centred on the box's middle and its glyphs reach about 0.65 em above and below it (more
    // than a short box); it keeps within the box's width unless it does not shrink to fit.
    const float half = std::max(box.h * 0.5f, style.sizePx * 0.65f);
    RectF reach{box.x - style.sizePx * 0.15f, box.y + box.h * 0.5f - half, box.w + style.sizePx * 0.3f,
                2.f * half};
    if (!style.shrinkToFit && _measurer && !utf8.empty()) {
        float w = _measurer->MeasureText(utf8, style.sizePx) + style.sizePx * 0.7f;
        if (w > reach.w) {
            // The extra width goes where the alignment lets the text overflow: to the right for
            // left-aligned text, to the left for right-aligned, and half to each side otherwise. A
            // centred reach of 106 that needs 146 starts 20 further left.
            float x = style.align == platform::TextAlign::Left    ? reach.x
                      : style.align == platform::TextAlign::Right ? reach.x + reach.w - w
                                                                  : reach.x + (reach.w - w) * 0.5f;
            reach.x = x;
            reach.w = w;
        }
    }
    Command& cmd = Add(Op::Text, reach);
    cmd.r = box;
    KeepText(cmd, utf8);
    cmd.style = style;
    if (utf8.empty() || style.sizePx <= 0 || style.color.a <= 0) cmd.bounds = {};
    Finish(cmd);
}

float DisplayList::MeasureText(std::string_view utf8, float sizePx) {
    return _measurer ? _measurer->MeasureText(utf8, sizePx) : 0.f;
}

void DisplayList::DrawSvg(std::string_view key, std::string_view svgText, RectF r, platform::Color tint) {
    Command& cmd = Add(Op::Svg, r);
    cmd.r = r;
    KeepText(cmd, key);
    // Only a view of the document is stored, while the key is copied, so the document must outlive
    // every replay of this list.
    cmd.svg = svgText;
    cmd.color = tint;
    if (r.w <= 0 || r.h <= 0 || tint.a <= 0) cmd.bounds = {};
    Finish(cmd);
}

// One call for a whole tiled backdrop: its pixels follow from the area, the grid's origin and the tile.
void DisplayList::FillTiles(std::string_view key, std::string_view svgText, RectF area, float originX,
                            float originY, float side) {
    Command& cmd = Add(Op::Tiles, area);
    cmd.r = area;
    cmd.f[0] = originX;
    cmd.f[1] = originY;
    cmd.f[2] = side;
    KeepText(cmd, key);
    cmd.svg = svgText;
    if (area.w <= 0 || area.h <= 0 || side <= 0) cmd.bounds = {};
    Finish(cmd);
}

// Texts are copied: a graphic may draw a text it made for the call.
void DisplayList::KeepText(Command& c, std::string_view s) {
    // An offset is kept instead of a pointer, because appending may move the character store;
    // TextOf builds the view when it is needed.
    c.text = uint32_t(_chars.size());
    c.textSize = uint32_t(s.size());
    _chars.append(s);
}

namespace {

// Strokes shorter than this are drawn whole: finding their run costs more than it saves.
constexpr uint32_t CULLED_STROKE_POINTS = 16;

// The run [first, first + count) of a stroke's points whose segments (with the pen's reach) meet `area`,
// in device pixels. Every segment outside the run stays clear of `area`, and round caps at the run's
// ends cover what the round joins there did, so inside `area` the run paints what the whole stroke does.
// Returns false when no segment reaches `area`.
bool RunInArea(const float* xy, uint32_t n, const Transform2D& m, float width, const RectF& area,
               uint32_t& first, uint32_t& count) {
    const float grow = 0.5f * width * std::max(std::abs(m.a) + std::abs(m.c), std::abs(m.b) + std::abs(m.d)) +
                       AA_MARGIN + 1.f;
    const float x0 = area.x - grow, y0 = area.y - grow, x1 = area.x + area.w + grow,
                y1 = area.y + area.h + grow;
    long lo = -1, hi = -1;
    float px = m.a * xy[0] + m.c * xy[1] + m.e, py = m.b * xy[0] + m.d * xy[1] + m.f;
    for (uint32_t i = 1; i < n; ++i) {
        const float qx = m.a * xy[2 * i] + m.c * xy[2 * i + 1] + m.e;
        const float qy = m.b * xy[2 * i] + m.d * xy[2 * i + 1] + m.f;
        if (std::max(px, qx) >= x0 && std::min(px, qx) <= x1 && std::max(py, qy) >= y0 &&
            std::min(py, qy) <= y1) {
            if (lo < 0) lo = long(i) - 1;
            hi = long(i);
        }
        px = qx;
        py = qy;
    }
    if (lo < 0) return false;
    first = uint32_t(lo);
    count = uint32_t(hi - lo + 1);
    return true;
}

}  // namespace

void DisplayList::Draw(platform::Painter& p, const Command& c, const RectF& area,
                       const RectF& covered) const {
    const float* pts = PointsOf(c);
    if (c.op == Op::Polyline && c.pointCount > CULLED_STROKE_POINTS) {
        uint32_t first = 0, count = 0;
        if (!RunInArea(pts, c.pointCount, c.m, c.f[0], area, first, count)) return;
        p.StrokePolyline(pts + size_t(first) * 2, int(count), c.f[0], c.color);
        return;
    }
    switch (c.op) {
        case Op::RoundedRect:
            p.FillRoundedRect(c.r, c.f[0], c.color);
            break;
        case Op::StrokeRoundedRect:
            p.StrokeRoundedRect(c.r, c.f[0], c.f[1], c.color);
            break;
        case Op::Shadow:
            p.FillShadowAround(c.r, c.f[0], c.f[1], c.color, covered);
            break;
        case Op::Circle:
            p.FillCircle(c.f[0], c.f[1], c.f[2], c.color);
            break;
        case Op::Ring:
            p.FillRingSector(c.f[0], c.f[1], c.f[2], c.f[3], c.f[4], c.f[5], c.color);
            break;
        case Op::Polyline:
            p.StrokePolyline(pts, int(c.pointCount), c.f[0], c.color);
            break;
        case Op::Polygon:
            p.FillPolygon(pts, int(c.pointCount), c.color);
            break;
        case Op::Text:
            p.DrawText(TextOf(c), c.r, c.style);
            break;
        case Op::Svg:
            p.DrawSvg(TextOf(c), c.svg, c.r, c.color);
            break;
        case Op::Tiles:
            p.FillTiles(TextOf(c), c.svg, c.r, c.f[0], c.f[1], c.f[2]);
            break;
    }
}

size_t DisplayList::CallsIn(size_t first, size_t last, const RectF& area, size_t enough) const {
    last = std::min(last, _cmds.size());
    size_t n = 0;
    for (size_t i = last; i-- > first && n < enough;) {
        const Command& c = _cmds[i];
        if (!Meets(c.bounds, area)) continue;
        ++n;
        if (c.op != Op::Tiles && Covers(c, area)) break;
    }
    return n;
}

namespace {

// Whether two calls are drawn under the same transform, alpha and clip.
bool SameState(const DisplayList::Command& a, const DisplayList::Command& b) {
    return a.m == b.m && a.alpha == b.alpha && a.clipped == b.clipped && (!a.clipped || a.clip == b.clip);
}

}  // namespace

void DisplayList::Replay(platform::Painter& target, size_t first, size_t last, const RectF& area,
                         const platform::Color* ground) const {
    last = std::min(last, _cmds.size());
    // What lies beneath the last call that covers the whole area opaque never shows, and that call
    // paints the area in its colour alone: a plain fill, not its shape's.
    size_t filled = last;
    for (size_t i = last; i-- > first;)
        if (_cmds[i].op != Op::Tiles && Covers(_cmds[i], area)) {
            first = i;
            ground = nullptr;
            filled = i;
            break;
        }
    if (filled < last) {
        target.ClearRect(area, _cmds[filled].color);
        ++first;
    }
    // A tiled backdrop that is the first thing drawn takes the ground with it, where it covers the area.
    size_t groundedTiles = last;
    if (ground) {
        size_t i = first;
        while (i < last && !Meets(_cmds[i].bounds, area)) ++i;
        if (i < last && ground->a >= 1.f && _cmds[i].op == Op::Tiles && Covers(_cmds[i], area))
            groundedTiles = i;
        else
            target.ClearRect(area, *ground);
    }
    target.Save();
    target.SetTransform({});
    target.ClipRect(area);
    // Consecutive calls under the same transform, alpha and clip share one saved state.
    const Command* open = nullptr;
    for (size_t i = first; i < last; ++i) {
        const Command& c = _cmds[i];
        if (!Meets(c.bounds, area)) continue;
        if (!open || !SameState(*open, c)) {
            if (open) target.Restore();
            target.Save();
            target.SetTransform({});
            if (c.clipped) target.ClipRect(c.clip);
            target.SetTransform(c.m);
            if (c.alpha < 1.f) target.MultiplyAlpha(c.alpha);
            open = &c;
        }
        if (i == groundedTiles) {
            target.FillTilesOnGround(area, *ground, TextOf(c), c.svg, c.r, c.f[0], c.f[1], c.f[2]);
        } else if (c.op == Op::Circle && i + 1 < last && _cmds[i + 1].op == Op::Circle) {
            // A run of discs of one colour under one state (a dotted ring) goes to the painter at once.
            std::array<float, 3 * CIRCLES_AT_ONCE> xyr;
            int n = 0;
            size_t j = i;
            for (; j < last && n < CIRCLES_AT_ONCE; ++j) {
                const Command& d = _cmds[j];
                if (d.op != Op::Circle || !(d.color == c.color) || !SameState(d, c)) break;
                if (!Meets(d.bounds, area)) continue;
                xyr[size_t(3 * n)] = d.f[0];
                xyr[size_t(3 * n + 1)] = d.f[1];
                xyr[size_t(3 * n + 2)] = d.f[2];
                ++n;
            }
            target.FillCircles(xyr.data(), n, c.color);
            i = j - 1;
        } else {
            Draw(target, c, area, c.op == Op::Shadow && i + 1 < last ? OpaqueArea(_cmds[i + 1]) : RectF{});
        }
    }
    if (open) target.Restore();
    target.Restore();
}

}  // namespace engine

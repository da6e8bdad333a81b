// Canvas2D painter: the command recorder (C++) and its player (JavaScript, installed once at start).
#include "platform/web/WebPainter.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/DrawOps.h"

namespace {

// The opcodes of the command list, from platform/DrawOps.h; the player reads them from DrawOps.js, made from
// the same list.
#define DD_WEB_OPCODE(call, opcode, kind) opcode,
// The macro keeps only the opcode column of the shared list and drops the call and the kind, so
// recorder and player agree on the numbers only as long as both are built from that list.
enum Opcode : uint32_t { DD_PAINT_OPCODES(DD_WEB_OPCODE) };
#undef DD_WEB_OPCODE

// Text widths scale with the size; measuring once at this size serves every size.
constexpr float MEASURE_SIZE = 100.f;

}  // namespace

// Hands the page the address of the painter's stale word, which the page writes later on its own,
// so the painter must stay at one address for as long as the page may write there.
extern "C" void dd_paint_install(uint32_t* stale);

// `count` is in 32-bit words, not commands. `text` holds the frame's strings end to end with no
// separators; TEXT commands find theirs by offset and length.
extern "C" void dd_paint_flush(const uint32_t* cmd, int count, const char* text);

// Makes an image from an SVG document; it draws once the browser has decoded it.
extern "C" int dd_paint_add_svg(const char* key, const char* svg, int length);

extern "C" float dd_paint_measure(const char* text, int length, float size);

namespace platform {
namespace {

uint32_t Byte(float v) {
    return uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

WebPainter::WebPainter() {
    dd_paint_install(&_stale);
    _cmd.reserve(1 << 14);
    _text.reserve(1 << 12);
}

// A command is its opcode followed by its arguments, with no length word, so the order and number
// of pushes in each method below must match what the player reads; one word too many or too few
// garbles the rest of the list.
void WebPainter::Op(uint32_t op) {
    _cmd.push_back(op);
}
void WebPainter::U(uint32_t v) {
    _cmd.push_back(v);
}
// Copies the bits instead of converting the number: 1.0f is stored as 0x3F800000, not as 1.
void WebPainter::F(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    _cmd.push_back(bits);
}
// Red sits in the top byte and alpha in the lowest: opaque red is 0xFF0000FF.
void WebPainter::C(Color c) {
    _cmd.push_back(Byte(c.r) << 24 | Byte(c.g) << 16 | Byte(c.b) << 8 | Byte(c.a));
}
void WebPainter::R(RectF r) {
    F(r.x);
    F(r.y);
    F(r.w);
    F(r.h);
}

void WebPainter::BeginFrame(int widthPx, int heightPx, Color clear) {
    _cmd.clear();
    _text.clear();
    // This frame replaces what the last retained one left, so the next BeginRetainedFrame must
    // return false.
    _kept = false;
    _stale = 0;
    _width = std::max(widthPx, 1);
    _height = std::max(heightPx, 1);
    _target = Target::Frame;
    Op(BEGIN);
    U(uint32_t(_width));
    U(uint32_t(_height));
    C(clear);
}

void WebPainter::EndFrame() {
    Flush();
}

void WebPainter::Flush() {
    if (_cmd.empty()) return;
    dd_paint_flush(_cmd.data(), int(_cmd.size()), _text.data());
    // Clearing keeps the capacity, so later frames reuse the same memory. It also makes a second
    // Flush in a row do nothing.
    _cmd.clear();
    _text.clear();
}

bool WebPainter::BeginRetainedFrame(int widthPx, int heightPx) {
    widthPx = std::max(widthPx, 1);
    heightPx = std::max(heightPx, 1);
    // Worked out before the fields below are overwritten, and against the clamped size, since that
    // is what `_width` and `_height` hold.
    const bool kept = _kept && _stale == 0 && widthPx == _width && heightPx == _height;
    _cmd.clear();
    _text.clear();
    // Only EndRetainedFrame sets this again, so a frame that is begun but never ended makes the
    // next one start from scratch.
    _kept = false;
    _stale = 0;
    _width = widthPx;
    _height = heightPx;
    _target = Target::Frame;
    Op(BEGIN_RETAINED);
    U(uint32_t(widthPx));
    U(uint32_t(heightPx));
    return kept;
}

void WebPainter::EndRetainedFrame(const RectF* damage, int count) {
    Op(END_RETAINED);
    // A negative count is written as 0, matching the loop, which then writes no rectangles. Two
    // rectangles make 10 words: opcode, count and 2 x 4 floats.
    U(uint32_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) R(damage[i]);
    Flush();
    _kept = true;
}

void WebPainter::SetTarget(Target target) {
    // Remembered here as well as recorded, because FillTiles chooses its command by the current
    // target while recording.
    _target = target;
    Op(TARGET);
    U(target == Target::Overlay ? 1 : target == Target::Backdrop ? 2 : 0);
}

void WebPainter::ClearRect(RectF r, Color c) {
    Op(CLEAR);
    R(r);
    C(c);
}

void WebPainter::CompositeOverlay(RectF r) {
    Op(COMPOSITE);
    R(r);
}

void WebPainter::SetTransform(const Transform2D& m) {
    Op(SET_TRANSFORM);
    F(m.a);
    F(m.b);
    F(m.c);
    F(m.d);
    F(m.e);
    F(m.f);
}

void WebPainter::Save() {
    Op(SAVE);
}
void WebPainter::Restore() {
    Op(RESTORE);
}
void WebPainter::Translate(float x, float y) {
    Op(TRANSLATE);
    F(x);
    F(y);
}
void WebPainter::Scale(float sx, float sy) {
    Op(SCALE);
    F(sx);
    F(sy);
}
void WebPainter::Rotate(float radians) {
    Op(ROTATE);
    F(radians);
}
void WebPainter::MultiplyAlpha(float alpha) {
    Op(ALPHA);
    F(alpha);
}
void WebPainter::ClipRect(RectF r) {
    Op(CLIP);
    R(r);
}

void WebPainter::FillRoundedRect(RectF r, float radius, Color c) {
    if (c.a <= 0) return;
    Op(FILL_RRECT);
    R(r);
    F(radius);
    C(c);
}

void WebPainter::StrokeRoundedRect(RectF r, float radius, float width, Color c) {
    if (c.a <= 0) return;
    Op(STROKE_RRECT);
    R(r);
    F(radius);
    F(width);
    C(c);
}

void WebPainter::FillShadow(RectF r, float radius, float blur, Color c) {
    if (c.a <= 0) return;
    Op(SHADOW);
    R(r);
    F(radius);
    F(std::max(blur, 0.f));
    C(c);
}

void WebPainter::FillCircle(float cx, float cy, float radius, Color c) {
    if (c.a <= 0) return;
    Op(CIRCLE);
    F(cx);
    F(cy);
    F(radius);
    C(c);
}

void WebPainter::FillRingSector(float cx, float cy, float outerRadius, float innerRadius, float startAngle,
                                float sweep, Color c) {
    if (c.a <= 0) return;
    Op(RING);
    F(cx);
    F(cy);
    F(outerRadius);
    F(std::max(innerRadius, 0.f));
    F(startAngle);
    F(sweep);
    C(c);
}

void WebPainter::StrokePolyline(const float* xy, int count, float width, Color c) {
    // `count` is in points, so `xy` must hold twice as many floats. A single point is still
    // recorded, whereas FillPolygon needs three.
    if (count < 1 || c.a <= 0) return;
    Op(POLYLINE);
    U(uint32_t(count));
    F(width);
    C(c);
    for (int i = 0; i < 2 * count; ++i) F(xy[i]);
}

void WebPainter::FillPolygon(const float* xy, int count, Color c) {
    if (count < 3 || c.a <= 0) return;
    Op(POLYGON);
    U(uint32_t(count));
    C(c);
    for (int i = 0; i < 2 * count; ++i) F(xy[i]);
}

void WebPainter::DrawText(std::string_view utf8, RectF box, const TextStyle& style) {
    if (utf8.empty() || style.color.a <= 0) return;
    Op(TEXT);
    // The offset is taken before the append. Recording "Hi" and then "Bear" gives offset 0, length
    // 2 and offset 2, length 4, both in bytes of UTF-8, not characters.
    U(uint32_t(_text.size()));
    U(uint32_t(utf8.size()));
    _text.append(utf8);
    R(box);
    F(style.sizePx);
    C(style.color);
    U(style.align == TextAlign::Left ? 0 : style.align == TextAlign::Center ? 1 : 2);
    U(style.shrinkToFit ? 1 : 0);
    F(style.scale);
}

float WebPainter::MeasureText(std::string_view utf8, float sizePx) {
    if (utf8.empty() || sizePx <= 0) return 0;
    std::string key(utf8);
    auto it = _textWidths.find(key);
    if (it == _textWidths.end()) {
        // Keeps changing texts, such as counters, from growing the cache without end. It is
        // emptied before the insert, so `it` stays valid.
        if (_textWidths.size() > 4096) _textWidths.clear();
        it = _textWidths.emplace(key, dd_paint_measure(key.data(), int(key.size()), MEASURE_SIZE)).first;
    }
    // A text measured as 240 at the reference size of 100 is 60 wide at size 25.
    return it->second * sizePx / MEASURE_SIZE;
}

// The key alone identifies a sprite: once it has an id, a different `svgText` under the same key
// is ignored.
int WebPainter::SpriteId(std::string_view key, std::string_view svgText) {
    std::string k(key);
    auto it = _sprites.find(k);
    if (it == _sprites.end())
        it = _sprites.emplace(k, dd_paint_add_svg(k.c_str(), svgText.data(), int(svgText.size()))).first;
    return it->second;
}

void WebPainter::DrawSvg(std::string_view key, std::string_view svgText, RectF r, Color tint) {
    if (tint.a <= 0 || svgText.empty()) return;
    const int id = SpriteId(key, svgText);
    Op(SVG);
    U(uint32_t(id));
    R(r);
    C(tint);
}

// In the backdrop layer the page keeps one bitmap of the tiles and only moves it; elsewhere the tiles are
// drawn, and the player copies their rows from strips.
void WebPainter::FillTiles(std::string_view key, std::string_view svgText, RectF area, float originX,
                           float originY, float side) {
    if (_target != Target::Backdrop) {
        Painter::FillTiles(key, svgText, area, originX, originY, side);
        return;
    }
    if (svgText.empty() || side <= 0 || area.w <= 0 || area.h <= 0) return;
    const int id = SpriteId(key, svgText);
    Op(PATTERN);
    U(uint32_t(id));
    R(area);
    F(originX);
    F(originY);
    F(side);
}

}  // namespace platform

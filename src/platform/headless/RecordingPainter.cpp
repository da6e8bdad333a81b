// Records Painter calls for tests.
#include "platform/headless/RecordingPainter.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Returns a * b for affine matrices in the (xx, yx, xy, yy, x0, y0) layout: b applied first.
std::array<float, 6> Multiply(const std::array<float, 6>& a, const std::array<float, 6>& b) {
    // With a = move by (10, 0) and b = scale by 2, the product is {2, 0, 0, 2, 10, 0}: x = 3 is
    // scaled to 6, then moved to 16.
    return {a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1],        a[0] * b[2] + a[2] * b[3],
            a[1] * b[2] + a[3] * b[3], a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5]};
}

}  // namespace

// Takes the next free entry, growing the vector only when no old one is left to reuse. A reused
// entry still holds an earlier call, so every field has to be reset here; a field added to PaintOp
// needs its reset too. The returned reference holds only until the next Add, which may reallocate
// the vector.
PaintOp& RecordingPainter::Add(OpKind kind) {
    if (_size == _ops.size()) _ops.emplace_back();
    PaintOp& op = _ops[_size++];
    op.kind = kind;
    op.rect = {};
    op.color = {};
    op.text.clear();
    op.key.clear();
    op.num.fill(0.f);
    op.points.clear();
    op.style = {};
    // The state is copied before the caller changes it, so a Translate, Scale, Rotate or
    // MultiplyAlpha op carries the values from before its own effect.
    op.alpha = _state.alpha;
    op.transform = _state.transform;
    return op;
}

void RecordingPainter::Clear() {
    // Only the count is reset: the current transform, alpha and save stack stay in force for calls
    // recorded afterwards.
    _size = 0;
}

void RecordingPainter::BeginFrame(int widthPx, int heightPx, Color clear) {
    Clear();
    // The state has to be reset before Add, which copies it into the BeginFrame op. Saves left
    // open by the previous frame are dropped as well.
    _state = {};
    _stack.clear();
    PaintOp& op = Add(OpKind::BeginFrame);
    op.rect = {0, 0, float(widthPx), float(heightPx)};
    op.color = clear;
    op.num[0] = float(widthPx);
    op.num[1] = float(heightPx);
}

void RecordingPainter::EndFrame() {
    Add(OpKind::EndFrame);
}

void RecordingPainter::Save() {
    Add(OpKind::Save);
    _stack.push_back(_state);
}

void RecordingPainter::Restore() {
    Add(OpKind::Restore);
    // A Restore without a matching Save is still recorded but leaves the state as it is.
    if (_stack.empty()) return;
    _state = _stack.back();
    _stack.pop_back();
}

void RecordingPainter::Translate(float x, float y) {
    PaintOp& op = Add(OpKind::Translate);
    op.num[0] = x;
    op.num[1] = y;
    // The new step goes on the right, so it acts in the coordinates already set up: Translate(10,
    // 0) then Scale(2, 2) maps x = 3 to 16, while the opposite order maps it to 26.
    _state.transform = Multiply(_state.transform, {1, 0, 0, 1, x, y});
}

void RecordingPainter::Scale(float sx, float sy) {
    PaintOp& op = Add(OpKind::Scale);
    op.num[0] = sx;
    op.num[1] = sy;
    _state.transform = Multiply(_state.transform, {sx, 0, 0, sy, 0, 0});
}

void RecordingPainter::Rotate(float radians) {
    Add(OpKind::Rotate).num[0] = radians;
    const float c = std::cos(radians), s = std::sin(radians);
    // A quarter turn gives c = 0 and s = 1, which takes (1, 0) to (0, 1).
    _state.transform = Multiply(_state.transform, {c, s, -s, c, 0, 0});
}

void RecordingPainter::MultiplyAlpha(float alpha) {
    Add(OpKind::MultiplyAlpha).num[0] = alpha;
    // The op keeps the number as passed, while the state takes it clamped: 1.5 is recorded as 1.5
    // but multiplies by 1. Nested calls combine, so 0.5 twice gives 0.25.
    _state.alpha *= std::clamp(alpha, 0.f, 1.f);
}

void RecordingPainter::SetTransform(const Transform2D& m) {
    // Replaces the transform instead of multiplying into it, so earlier translations, scales and
    // rotations are lost until a Restore brings back a saved state.
    _state.transform = {m.a, m.b, m.c, m.d, m.e, m.f};
}

void RecordingPainter::ClipRect(RectF r) {
    // The clip is not part of the state, so later ops carry no trace of it and their rectangles
    // are not cut to it.
    Add(OpKind::ClipRect).rect = r;
}

void RecordingPainter::FillRoundedRect(RectF r, float radius, Color c) {
    PaintOp& op = Add(OpKind::FillRoundedRect);
    op.rect = r;
    op.color = c;
    op.num[0] = radius;
}

void RecordingPainter::StrokeRoundedRect(RectF r, float radius, float width, Color c) {
    PaintOp& op = Add(OpKind::StrokeRoundedRect);
    op.rect = r;
    op.color = c;
    op.num[0] = radius;
    op.num[1] = width;
}

void RecordingPainter::FillShadow(RectF r, float radius, float blur, Color c) {
    PaintOp& op = Add(OpKind::FillShadow);
    op.rect = r;
    op.color = c;
    op.num[0] = radius;
    op.num[1] = blur;
}

void RecordingPainter::FillCircle(float cx, float cy, float radius, Color c) {
    PaintOp& op = Add(OpKind::FillCircle);
    op.rect = {cx - radius, cy - radius, 2 * radius, 2 * radius};
    op.color = c;
    op.num = {cx, cy, radius, 0, 0, 0};
}

void RecordingPainter::FillRingSector(float cx, float cy, float outerRadius, float innerRadius,
                                      float startAngle, float sweep, Color c) {
    PaintOp& op = Add(OpKind::FillRingSector);
    // The box is that of the whole outer circle, however small the sweep.
    op.rect = {cx - outerRadius, cy - outerRadius, 2 * outerRadius, 2 * outerRadius};
    op.color = c;
    op.num = {cx, cy, outerRadius, innerRadius, startAngle, sweep};
}

void RecordingPainter::StrokePolyline(const float* xy, int count, float width, Color c) {
    PaintOp& op = Add(OpKind::StrokePolyline);
    op.rect = BoundsOfPoints(xy, count);
    op.color = c;
    op.num[0] = width;
    // `count` is in points and each takes two floats, so 3 points copy 6 values. A null pointer or
    // a count of zero or less leaves `points` empty.
    if (xy && count > 0) op.points.assign(xy, xy + 2 * count);
}

void RecordingPainter::FillPolygon(const float* xy, int count, Color c) {
    PaintOp& op = Add(OpKind::FillPolygon);
    op.rect = BoundsOfPoints(xy, count);
    op.color = c;
    if (xy && count > 0) op.points.assign(xy, xy + 2 * count);
}

void RecordingPainter::DrawText(std::string_view utf8, RectF box, const TextStyle& style) {
    PaintOp& op = Add(OpKind::DrawText);
    op.rect = box;
    op.color = style.color;
    op.text.assign(utf8);
    op.style = style;
    op.num[0] = style.sizePx;
}

float RecordingPainter::MeasureText(std::string_view utf8, float sizePx) {
    // UTF-8 continuation bytes have the top bits 10 and are skipped, so a two-byte "é" counts once
    // and measures 11 at 20 px.
    const auto codePoints = std::count_if(
        utf8.begin(), utf8.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; });
    return 0.55f * sizePx * static_cast<float>(codePoints);
}

void RecordingPainter::DrawSvg(std::string_view key, std::string_view /*svgText*/, RectF r, Color tint) {
    PaintOp& op = Add(OpKind::DrawSvg);
    op.rect = r;
    op.color = tint;
    op.key.assign(key);
}

std::vector<std::string> RecordingPainter::Texts() const {
    std::vector<std::string> texts;
    for (const PaintOp& op : Ops())
        if (op.kind == OpKind::DrawText) texts.push_back(op.text);
    return texts;
}

int RecordingPainter::Count(OpKind kind) const {
    return static_cast<int>(
        std::count_if(Ops().begin(), Ops().end(), [kind](const PaintOp& op) { return op.kind == kind; }));
}

const PaintOp* RecordingPainter::FindText(std::string_view text) const {
    // The result points into the recording, so it must not be used after further calls are
    // recorded or a new frame begins.
    for (const PaintOp& op : Ops())
        if (op.kind == OpKind::DrawText && op.text == text) return &op;
    return nullptr;
}

RectF RecordingPainter::DeviceRect(const PaintOp& op) {
    const auto& m = op.transform;
    const RectF& r = op.rect;
    // All four corners are needed because a rotation can make any of them the outermost. A 2 by 1
    // rectangle at the origin, turned a quarter, spans x from -1 to 0 and y from 0 to 2.
    const float corners[8] = {r.x, r.y, r.x + r.w, r.y, r.x, r.y + r.h, r.x + r.w, r.y + r.h};
    float mapped[8];
    for (int i = 0; i < 4; ++i) {
        const float x = corners[2 * i], y = corners[2 * i + 1];
        mapped[2 * i] = m[0] * x + m[2] * y + m[4];
        mapped[2 * i + 1] = m[1] * x + m[3] * y + m[5];
    }
    return BoundsOfPoints(mapped, 4);
}

}  // namespace platform

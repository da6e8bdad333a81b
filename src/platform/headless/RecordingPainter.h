// A Painter that draws nothing and records every call, for tests: what was drawn, where, in which colour,
// under which transform and global alpha.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DrawOps.h"
#include "platform/Painter.h"

namespace platform {

// What the recording painter records: the frame's start and end, the state calls and the shapes of
// platform/DrawOps.h. A tiled backdrop is recorded as the sprites it lays (Painter::FillTiles), and a new
// transform through the calls that follow it.
#define DD_RECORDED_KIND(call, opcode, kind) call,
enum class OpKind {
    BeginFrame,
    EndFrame,
    DD_PAINT_STATE_CALLS(DD_RECORDED_KIND) DD_PAINT_SHAPES(DD_RECORDED_KIND)
};
#undef DD_RECORDED_KIND

// One recorded call. `num` holds the call's numbers:
//   BeginFrame: width, height                      Translate, Scale: x, y
//   Rotate: radians                                MultiplyAlpha: alpha
//   Fill/StrokeRoundedRect, FillShadow: radius, stroke width or blur
//   FillCircle: cx, cy, radius                     FillRingSector: cx, cy, outer, inner, start, sweep
//   DrawText: size in pixels (see also `style`)
// `rect` is the rectangle, text box or sprite rectangle (for circles and sectors, the outer bounding box;
// for polylines and polygons, the points' bounding box). `color` is the fill, stroke, text, clear colour or
// sprite tint.
struct PaintOp {
    OpKind kind = OpKind::BeginFrame;
    RectF rect{};
    Color color{};
    std::string text;  // DrawText
    std::string key;   // DrawSvg
    std::array<float, 6> num{};
    std::vector<float> points;  // StrokePolyline, FillPolygon: x0, y0, x1, y1, ...
    TextStyle style{};          // DrawText
    float alpha = 1.f;          // global alpha in effect
    // Transform in effect, mapping (x, y) to (m[0] x + m[2] y + m[4], m[1] x + m[3] y + m[5]).
    std::array<float, 6> transform{1, 0, 0, 1, 0, 0};
};

class RecordingPainter final : public Painter {
  public:
    // Each frame starts a fresh recording; the last frame's calls stay readable after EndFrame.
    void BeginFrame(int widthPx, int heightPx, Color clear) override;
    void EndFrame() override;

    void Save() override;
    void Restore() override;
    void Translate(float x, float y) override;
    void Scale(float sx, float sy) override;
    void Rotate(float radians) override;
    void MultiplyAlpha(float alpha) override;
    void ClipRect(RectF r) override;
    // Changes the transform of the calls that follow; recorded only through them.
    void SetTransform(const Transform2D& m) override;

    void FillRoundedRect(RectF r, float radius, Color c) override;
    void StrokeRoundedRect(RectF r, float radius, float width, Color c) override;
    void FillShadow(RectF r, float radius, float blur, Color c) override;
    void FillCircle(float cx, float cy, float radius, Color c) override;
    void FillRingSector(float cx, float cy, float outerRadius, float innerRadius, float startAngle,
                        float sweep, Color c) override;
    void StrokePolyline(const float* xy, int count, float width, Color c) override;
    void FillPolygon(const float* xy, int count, Color c) override;

    void DrawText(std::string_view utf8, RectF box, const TextStyle& style) override;
    // A deterministic estimate: 0.55 em per code point.
    float MeasureText(std::string_view utf8, float sizePx) override;

    void DrawSvg(std::string_view key, std::string_view svgText, RectF r, Color tint) override;

    // Forgets the recorded calls, keeping their storage for the next recording.
    void Clear();
    std::span<const PaintOp> Ops() const { return {_ops.data(), _size}; }
    // Every drawn text, in drawing order.
    std::vector<std::string> Texts() const;
    int Count(OpKind kind) const;
    // The first DrawText op whose text equals `text`, or null.
    const PaintOp* FindText(std::string_view text) const;
    // The op's rectangle mapped through its transform, as an axis-aligned bounding box.
    static RectF DeviceRect(const PaintOp& op);

  private:
    struct State {
        std::array<float, 6> transform{1, 0, 0, 1, 0, 0};
        float alpha = 1.f;
    };
    PaintOp& Add(OpKind kind);

    std::vector<PaintOp> _ops;  // the first _size entries are live, the rest keep their capacity
    std::size_t _size = 0;
    State _state;
    std::vector<State> _stack;
};

}  // namespace platform

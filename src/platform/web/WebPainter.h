// The browser's painter: records the frame's drawing as a compact command list in wasm memory and
// replays it on the page's Canvas2D context in one call at the end of the frame, so a frame costs one JS
// crossing. Frames are retained: the canvas keeps its pixels between frames, and a second canvas of the
// same size (an OffscreenCanvas where there is one) is the transparent overlay layer. A tiled backdrop is
// an element beneath the canvas: its tiles are drawn once and the page's compositor moves them.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Painter.h"

namespace platform {

class WebPainter final : public Painter {
  public:
    // Needs the page set up (web::InitPage) first: it draws on that canvas.
    WebPainter();

    void BeginFrame(int widthPx, int heightPx, Color clear) override;
    void EndFrame() override;

    // False on the first frame, after a change of size and after the page lost the canvas's pixels.
    bool BeginRetainedFrame(int widthPx, int heightPx) override;
    void EndRetainedFrame(const RectF* damage, int count) override;
    void SetTarget(Target target) override;
    // The page shows the backdrop beneath the canvas, as an element of its own (unless a test asks for
    // the backdrop drawn into the canvas, to compare the two).
    bool KeepsBackdropApart() const override { return _apart; }
    void KeepBackdropApart(bool apart) { _apart = apart; }
    // The next frame is drawn whole.
    void MarkStale() { _stale = 1; }
    // Ignores the transform and the global alpha; the frame step clears outside any clip, and a clip in
    // effect would still apply (Canvas2D cannot lift a clip without unwinding the saves).
    void ClearRect(RectF r, Color c) override;
    void CompositeOverlay(RectF r) override;
    void SetTransform(const Transform2D& m) override;

    // True once the page lost pixels already drawn (the canvas's context was lost or restored) or can now
    // draw what it could not (a sprite finished loading): the whole frame should be drawn again.
    bool PixelsStale() const { return _stale != 0; }

    void Save() override;
    void Restore() override;
    void Translate(float x, float y) override;
    void Scale(float sx, float sy) override;
    void Rotate(float radians) override;
    void MultiplyAlpha(float alpha) override;
    void ClipRect(RectF r) override;

    void FillRoundedRect(RectF r, float radius, Color c) override;
    void StrokeRoundedRect(RectF r, float radius, float width, Color c) override;
    void FillShadow(RectF r, float radius, float blur, Color c) override;
    void FillCircle(float cx, float cy, float radius, Color c) override;
    void FillRingSector(float cx, float cy, float outerRadius, float innerRadius, float startAngle,
                        float sweep, Color c) override;
    void StrokePolyline(const float* xy, int count, float width, Color c) override;
    void FillPolygon(const float* xy, int count, Color c) override;

    void DrawText(std::string_view utf8, RectF box, const TextStyle& style) override;
    float MeasureText(std::string_view utf8, float sizePx) override;

    void DrawSvg(std::string_view key, std::string_view svgText, RectF r, Color tint) override;
    void FillTiles(std::string_view key, std::string_view svgText, RectF area, float originX, float originY,
                   float side) override;

  private:
    void Op(uint32_t op);
    void F(float v);
    void U(uint32_t v);
    void C(Color c);
    void R(RectF r);

    void Flush();
    // The page's id for a sprite, made from its document the first time.
    int SpriteId(std::string_view key, std::string_view svgText);

    std::vector<uint32_t> _cmd;  // opcodes and arguments, 4 bytes each (floats stored bit for bit)
    std::string _text;           // the frame's strings, referenced by offset and length
    std::unordered_map<std::string, int> _sprites;       // resource key -> id on the page
    std::unordered_map<std::string, float> _textWidths;  // text -> width at the reference size
    uint32_t _stale = 0;  // set by the page (see PixelsStale), cleared when a frame starts afresh
    bool _kept = false;   // the canvas holds the last retained frame
    Target _target = Target::Frame;
    bool _apart = true;
    int _width = 0, _height = 0;
};

}  // namespace platform

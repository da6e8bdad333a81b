// The browser's painter: records the frame's drawing as a compact command list in wasm memory and
// replays it on the page's Canvas2D context in one call at EndFrame, so a frame costs one JS crossing.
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

  private:
    void Op(uint32_t op);
    void F(float v);
    void U(uint32_t v);
    void C(Color c);
    void R(RectF r);

    std::vector<uint32_t> _cmd;  // opcodes and arguments, 4 bytes each (floats stored bit for bit)
    std::string _text;           // the frame's strings, referenced by offset and length
    std::unordered_map<std::string, int> _sprites;       // resource key -> id on the page
    std::unordered_map<std::string, float> _textWidths;  // text -> width at the reference size
};

}  // namespace platform

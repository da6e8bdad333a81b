// A frame's drawing kept as data: every drawing call of every graphic, with the transform, alpha and clip
// in effect, the device rectangle it can touch and a fingerprint of everything that decides its pixels.
// Comparing two frames' lists tells what changed; replaying the calls that touch a rectangle repaints it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Element.h"
#include "platform/DrawOps.h"
#include "platform/Painter.h"

#define DD_DISPLAY_LIST_KIND(call, opcode, kind) kind,

namespace engine {

// Names one graphic of one element across frames.
struct DrawItemKey {
    ElementId element;
    uint32_t component = 0;
    friend bool operator==(const DrawItemKey&, const DrawItemKey&) = default;
    bool operator<(const DrawItemKey& o) const {
        if (element.index != o.element.index) return element.index < o.element.index;
        if (element.generation != o.element.generation) return element.generation < o.element.generation;
        return component < o.component;
    }
};

class DisplayList final : public platform::Painter {
  public:
    // The shapes and backdrops of platform/DrawOps.h, by kind.
    enum class Op : uint8_t {
        DD_PAINT_SHAPES(DD_DISPLAY_LIST_KIND) DD_PAINT_BACKDROPS(DD_DISPLAY_LIST_KIND)
    };

    struct Command {
        Op op = Op::RoundedRect;
        platform::Transform2D m;
        float alpha = 1.f;
        bool clipped = false;
        platform::RectF clip;    // device pixels, when clipped
        platform::RectF bounds;  // device pixels the call may touch (empty: it draws nothing)
        platform::RectF r;       // rectangle, text box or sprite rectangle
        float f[6] = {};         // the call's other numbers
        platform::Color color;
        uint32_t points = 0, pointCount = 0;  // into the point store
        uint32_t text = 0, textSize = 0;      // into the character store: a line of text, or a sprite's key
        std::string_view svg;                 // a sprite's document, kept by its owner through the frame
        platform::TextStyle style;
        uint64_t hash = 0;
    };

    struct Item {
        DrawItemKey key;
        uint32_t first = 0, count = 0;  // commands
        bool backdrop = false;
    };

    // Starts an empty list for a frame of this size; `measurer` answers MeasureText.
    void Reset(int widthPx, int heightPx, platform::Painter* measurer);
    // The calls that follow belong to this graphic.
    void BeginItem(DrawItemKey key, bool backdrop);

    const std::vector<Command>& Commands() const { return _cmds; }
    const std::vector<Item>& Items() const { return _items; }
    // The line of text of a text command, or the key of a sprite's.
    std::string_view TextOf(const Command& c) const { return {_chars.data() + c.text, c.textSize}; }
    int Width() const { return _w; }
    int Height() const { return _h; }

    // When `now` (of this list) is the stroke `before` (of `earlier`) with points added at its end, and
    // drawn the same way, sets `grown` to where the new part can change pixels (from the old last point
    // on) and returns true: the rest of the stroke covers exactly what it covered.
    bool Extends(const Command& now, const DisplayList& earlier, const Command& before,
                 platform::RectF& grown) const;

    // When `now` (of this list) is the ring sector `before` (of the last list) with one end or both moved,
    // and drawn the same way, sets `atStart` and `atEnd` to where that can change pixels (the arc's pieces
    // that differ; empty at an end that stayed) and returns true.
    bool MovesRingEnds(const Command& now, const Command& before, platform::RectF& atStart,
                       platform::RectF& atEnd) const;

    // Replays the commands [first, last) whose bounds meet `area` (device pixels) into `target`, under a
    // clip to `area`; with a `ground`, `area` is first set to it (as ClearRect does). Calls hidden beneath
    // one that paints all of `area` opaque are skipped, with the ground; a tiled backdrop drawn first on an
    // opaque ground is handed to the painter with it (FillTilesOnGround).
    void Replay(platform::Painter& target, size_t first, size_t last, const platform::RectF& area,
                const platform::Color* ground = nullptr) const;
    // How many calls a replay of [first, last) into `area` would draw, stopping at `enough`.
    size_t CallsIn(size_t first, size_t last, const platform::RectF& area, size_t enough) const;

    // --- Painter: recording
    void BeginFrame(int, int, platform::Color) override {}
    void EndFrame() override {}
    void Save() override;
    void Restore() override;
    void Translate(float x, float y) override;
    void Scale(float sx, float sy) override;
    void Rotate(float radians) override;
    void MultiplyAlpha(float alpha) override;
    void ClipRect(platform::RectF r) override;
    void SetTransform(const platform::Transform2D& m) override;
    void FillRoundedRect(platform::RectF r, float radius, platform::Color c) override;
    void StrokeRoundedRect(platform::RectF r, float radius, float width, platform::Color c) override;
    void FillShadow(platform::RectF r, float radius, float blur, platform::Color c) override;
    void FillCircle(float cx, float cy, float radius, platform::Color c) override;
    void FillRingSector(float cx, float cy, float outerRadius, float innerRadius, float startAngle,
                        float sweep, platform::Color c) override;
    void StrokePolyline(const float* xy, int count, float width, platform::Color c) override;
    void FillPolygon(const float* xy, int count, platform::Color c) override;
    void DrawText(std::string_view utf8, platform::RectF box, const platform::TextStyle& style) override;
    float MeasureText(std::string_view utf8, float sizePx) override;
    void DrawSvg(std::string_view key, std::string_view svgText, platform::RectF r,
                 platform::Color tint) override;
    void FillTiles(std::string_view key, std::string_view svgText, platform::RectF area, float originX,
                   float originY, float side) override;

  private:
    struct State {
        platform::Transform2D m;
        float alpha = 1.f;
        bool clipped = false;
        platform::RectF clip;
    };
    Command& Add(Op op, platform::RectF localBounds);
    void Finish(Command& c);
    // Whole device pixels the call sets to an opaque colour whatever lies beneath (for tiles: once laid
    // on an opaque ground); empty when there are none. Worked out only where a repaint asks.
    platform::RectF OpaqueArea(const Command& c) const;
    // True when the call sets every pixel of `area` opaque.
    bool Covers(const Command& c, const platform::RectF& area) const;
    // Draws one call; a long stroke replayed into `area` draws only the run of its segments that reach it,
    // and a shadow leaves out what the call after it, replayed with it, paints opaque (`covered`).
    void Draw(platform::Painter& p, const Command& c, const platform::RectF& area,
              const platform::RectF& covered) const;
    // A point-list call's coordinates: `points` counts (x, y) pairs.
    const float* PointsOf(const Command& c) const { return _points.data() + size_t(c.points) * 2; }
    void KeepText(Command& c, std::string_view s);

    std::vector<Command> _cmds;
    std::vector<Item> _items;
    std::vector<float> _points;
    std::string _chars;
    std::vector<State> _stack;
    State _state;
    int _w = 0, _h = 0;
    platform::Painter* _measurer = nullptr;
};

}  // namespace engine

#undef DD_DISPLAY_LIST_KIND

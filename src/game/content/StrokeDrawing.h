// Draws a drawing's strokes in navy ink, scaled to fit the element's rectangle with its aspect kept, up
// to the share of the total ink length given by the animator on the same element (all of it without
// one). The stroke being drawn is cut at the exact point the pen has reached.
#pragma once

#include <memory>
#include <vector>

#include "engine/Ui.h"
#include "game/content/DrawingAsset.h"

namespace game {

class StrokeDrawing : public engine::Graphic {
  public:
    static constexpr engine::Color INK = engine::Color::FromBytes(0x1E, 0x2A, 0x44);
    // Pen width in layout units (the layout is 1080 units wide).
    static constexpr float INK_WIDTH = 6.f;

    // Points per polyline call of opaque ink.
    static constexpr size_t INK_RUN = 12;

    float inkWidth = INK_WIDTH;
    // When 0..1, the share of ink drawn, in place of the animator's time (a drawing shown outside a
    // question); negative: follow the animator.
    float shareOverride = -1.f;
    // Scale the ink's own bounds, not the whole grid, to the rectangle (a doodle shown large on a card).
    bool fitToInk = false;
    // The share of the animator's time by which all of the ink is down (a doodle drawn in less time than
    // its round).
    float inkEnd = 1.f;

    StrokeDrawing() { color = INK; }

    // Shows `drawing` (null or without strokes: an empty card) and measures its ink.
    void SetDrawing(std::shared_ptr<const DrawingAsset> drawing);
    const std::shared_ptr<const DrawingAsset>& Drawing() const { return _drawing; }
    // Total ink length in grid units.
    float TotalLength() const { return _totalLength; }
    // Share of the ink drawn now: the override, else the animator's normalised time, else 1.
    float Progress() const;

    void Draw(engine::DrawContext& ctx, const platform::RectF& px) override;

  private:
    std::shared_ptr<const DrawingAsset> _drawing;
    // Per stroke, the ink length from the start of the drawing to each of its points.
    std::vector<std::vector<float>> _cumulative;
    float _totalLength = 0.f;
    // The ink's bounds in grid units (min x, min y, max x, max y).
    engine::Vec2 _inkMin{0.f}, _inkMax{DrawingAsset::GRID};
    // Point buffer for one stroke in pixels, sized once so that drawing never allocates.
    std::vector<float> _scratch;
};

}  // namespace game

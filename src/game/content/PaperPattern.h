// The paper behind the menus: small faint doodles (stars, rings, crosses, squiggles, dots) repeating on a
// square tile. The tile is shifted by the main texture offset of the renderer's own material on the same
// element, one texture unit per tile, so a texture scroll moves the paper.
#pragma once

#include <string>
#include <vector>

#include "engine/Ui.h"

namespace game {

class PaperPattern : public engine::Graphic {
  public:
    float tile = 320.f;    // layout units per tile side
    float inkWidth = 7.f;  // layout units
    float opacity = 1.f;   // multiplies the doodles' colours

    // The texture offset in tiles: the renderer's own material, (0, 0) without a renderer.
    engine::Vec2 Offset() const;
    void Draw(engine::DrawContext& ctx, const platform::RectF& px) override;
    bool IsBackdrop() const override { return true; }

  private:
    const std::string& TileSvg();
    // The tile's document, made for the settings it was last made with, and its cache key.
    std::string _svg, _key;
    float _svgTile = 0.f, _svgInk = 0.f, _svgOpacity = 0.f;
};

}  // namespace game

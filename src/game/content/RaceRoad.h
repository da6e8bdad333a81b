// The race board's picture: a grass verge, an asphalt road between striped kerbs, dashed lines between the
// lanes, the start line and a chequered finish. The start lies a fixed distance in from the left edge and
// the finish at a share of the rectangle's width; the lanes have a fixed height in layout units around the
// middle, so that the cards' lane offsets match them whatever the board's height.
#pragma once

#include "engine/Ui.h"
#include "game/content/Theme.h"

namespace game {

class RaceRoad : public engine::Graphic {
  public:
    int lanes = 3;
    float laneHeight = Theme::LANE_HEIGHT;       // layout units
    float startUnits = Theme::ROAD_START_UNITS;  // from the left edge, layout units
    float finishX = Theme::ROAD_FINISH;          // share of the width; the chequers start there
    float margin = 20.f;                         // grass around the road, layout units
    float kerb = 14.f;                           // layout units
    float checker = 19.f;                        // side of a finish square, layout units

    RaceRoad() { color = Theme::GRASS; }

    void Draw(engine::DrawContext& ctx, const platform::RectF& px) override;
};

}  // namespace game

// Ellipse outline points: segments + 1 of them, clockwise from 20 degrees past +y, closing on the first.
#include "game/effects/CircleHighlight.h"

#include <cmath>

namespace game {

void CircleHighlight::Start() {
    line = GetElement()->GetComponent<engine::LineRenderer>();
    if (!line) return;
    line->SetPositionCount(segments + 1);
    line->useWorldSpace = false;
    CreatePoints();
}

void CircleHighlight::CreatePoints() {
    float angle = 20.f;
    for (int32_t i = 0; i <= segments && i < line->PositionCount(); ++i) {
        float rad = glm::radians(angle);
        line->SetPosition(i, {std::sin(rad) * xradius, std::cos(rad) * yradius, 0.f});
        angle += 360.f / float(segments);
    }
}

}  // namespace game

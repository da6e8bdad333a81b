// Draws an ellipse outline through the line renderer on the same object.
#pragma once

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Components.h"

namespace game {

class CircleHighlight : public engine::Behaviour {
  public:
    int32_t segments = 50;
    float xradius = 5.f;  // half-width
    float yradius = 5.f;  // half-height
    engine::LineRenderer* line = nullptr;

    // Takes the line renderer and lays out the points once; later field changes have no effect.
    void Start() override;

  private:
    void CreatePoints();
};

}  // namespace game

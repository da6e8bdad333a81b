// Scrolls the main texture of the object's own material at a constant speed.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Components.h"

namespace game {

class AnimatedTexture : public engine::Behaviour {
  public:
    float SpeedX = 0.f, SpeedY = 0.f;      // texture units per second
    float CurrentX = 0.f, CurrentY = 0.f;  // current offset, read from the material before the first frame

    void Start() override;
    void Tick() override;

  private:
    engine::Renderer* _renderer = nullptr;
    engine::Vec2* _offset = nullptr;  // the main texture's offset in the renderer's own material
};

}  // namespace game

// Texture scroll on the renderer's own copy of its material, so objects sharing it stay still.
#include "game/effects/AnimatedTexture.h"

#include "engine/Engine.h"

namespace game {

namespace {
const char* const MAIN_TEXTURE = "_MainTex";
}

void AnimatedTexture::Start() {
    _renderer = GetElement()->GetComponent<engine::Renderer>();
    if (!_renderer) return;
    _offset = &_renderer->OwnMaterial().TextureOffset(MAIN_TEXTURE);
    CurrentX = _offset->x;
    CurrentY = _offset->y;
}

// The offset is never wrapped: it keeps growing while the speeds are not zero.
void AnimatedTexture::Tick() {
    if (!_offset || engine::Engine::Get().ReducedMotion()) return;
    float dt = engine::Time::DeltaTime();
    CurrentX += dt * SpeedX;
    CurrentY += dt * SpeedY;
    *_offset = {CurrentX, CurrentY};
}

}  // namespace game

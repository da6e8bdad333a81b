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
    engine::Vec2 offset = _renderer->OwnMaterial().GetTextureOffset(MAIN_TEXTURE);
    CurrentX = offset.x;
    CurrentY = offset.y;
}

// The offset is never wrapped: it keeps growing while the speeds are not zero.
void AnimatedTexture::Tick() {
    if (!_renderer) return;
    float dt = engine::Time::DeltaTime();
    CurrentX += dt * SpeedX;
    CurrentY += dt * SpeedY;
    _renderer->OwnMaterial().SetTextureOffset(MAIN_TEXTURE, {CurrentX, CurrentY});
}

}  // namespace game

// Decorative motion: spin in own axes, a per-frame bob that swings about its start, an easing pulse.
#include "game/effects/AnimationScript.h"

#include "engine/Engine.h"

namespace game {

void AnimationScript::Tick() {
    if (!isAnimated) return;
    // Decorations keep still with reduced motion, at their resting size.
    if (engine::Engine::Get().ReducedMotion()) {
        if (isScaling && GetElement()->localScale != startScale) GetElement()->localScale = startScale;
        return;
    }
    float dt = engine::Time::DeltaTime();
    if (isRotating) GetElement()->RotateSelf(_spin.For(rotationAngle * rotationSpeed * dt));
    if (isFloating) Float(dt);
    if (isScaling) Scale(dt);
}

// The step is per frame, not per second. The sign flips only at the end of every other phase, so the
// object goes one phase out, two back past its start, two forward: an even swing of four phases.
void AnimationScript::Float(float dt) {
    floatTimer += dt;
    GetElement()->TranslateSelf({0.f, 0.f, floatSpeed});
    if (goingUp && floatTimer >= floatRate) {
        floatTimer = 0.f;
        goingUp = false;
        floatSpeed = -floatSpeed;
    } else if (!goingUp && floatTimer >= floatRate) {
        floatTimer = 0.f;
        goingUp = true;
    }
}

// Closes a share of the gap each frame; the aimed scale need not be reached before the phase ends.
void AnimationScript::Scale(float dt) {
    scaleTimer += dt;
    engine::Element* self = GetElement();
    engine::Vec3 aim = scalingUp ? endScale : startScale;
    self->localScale = glm::mix(self->localScale, aim, glm::clamp(scaleSpeed * dt, 0.f, 1.f));
    if (scaleTimer >= scaleRate) {
        scaleTimer = 0.f;
        scalingUp = !scalingUp;
    }
}

}  // namespace game

// Camera follow: a spherical step toward the target plus the measured offset, once per frame.
#include "game/effects/MainCameraController.h"

namespace game {

void MainCameraController::Start() {
    if (!PlayerTransform) return;
    _cameraOffset = GetElement()->WorldPosition() - PlayerTransform->WorldPosition();
}

void MainCameraController::Tick() {
    if (!PlayerTransform || !startFollow) return;
    engine::Vec3 goal = PlayerTransform->WorldPosition() + _cameraOffset;
    // Each frame closes the same share of the remaining way, whatever the frame rate.
    GetElement()->SetWorldPosition(engine::Slerp(GetElement()->WorldPosition(), goal, SmoothFactor));
}

engine::Vec3 MainCameraController::GetPlayerOffset() const {
    engine::Vec3 target = PlayerTransform ? PlayerTransform->WorldPosition() : engine::Vec3{0.f};
    return target + engine::Vec3{0.f, 24.f, -25.48f};
}

}  // namespace game

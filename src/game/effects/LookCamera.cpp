// Look at the camera, then keep only the tilt (x) of that rotation.
#include "game/effects/LookCamera.h"

#include "engine/Components.h"

namespace game {

void LookCamera::Start() {
    _initialRotation = engine::QuatToEuler(GetElement()->WorldRotation());
}

void LookCamera::Tick() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    engine::Element* self = GetElement();
    self->LookAt(camera->GetElement()->WorldPosition());
    engine::Vec3 facing = engine::QuatToEuler(self->WorldRotation());
    self->SetWorldRotation(engine::EulerToQuat({facing.x, _initialRotation.y, _initialRotation.z}));
}

}  // namespace game

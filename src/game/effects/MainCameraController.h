// Makes the camera follow a target smoothly, keeping the offset it had before the first frame.
#pragma once

#include "engine/Behaviour.h"

namespace game {

class MainCameraController : public engine::Behaviour {
  public:
    engine::Element* PlayerTransform = nullptr;
    bool startFollow = false;
    // Share of the way to the goal covered on each frame (not scaled by the frame's duration).
    float SmoothFactor = 0.5f;

    void Start() override;
    void Tick() override;

    engine::Vec3 GetOffset() const { return _cameraOffset; }
    // The target's position seen from the usual chase point above and behind it.
    engine::Vec3 GetPlayerOffset() const;

  private:
    engine::Vec3 _cameraOffset{0.f};
};

}  // namespace game

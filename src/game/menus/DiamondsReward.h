// The diamond reward of the win screen: ten diamonds burst out of this element and fly into the
// counter's diamond icon.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/Behaviour.h"
#include "engine/Ui.h"
#include "game/core/SingleInstance.h"

namespace game {

class DiamondsReward : public engine::Behaviour, public SingleInstance<DiamondsReward> {
  public:
    static constexpr int DIAMOND_COUNT = 10;

    // The template of the flying diamonds and the place they fly to.
    engine::Element* DiamondImage = nullptr;
    // The flying diamonds are made children of this layer.
    engine::Canvas* WinMenu = nullptr;
    int32_t Amount = 0;
    // How far a diamond may burst in each direction, in pixels; the screen width from start on.
    int32_t DistanceParticule = 0;
    bool HasPlayed = false;

    void Setup() override;
    void Start() override;

    // Plays the reward and calls `OnComplete` when the tenth diamond has landed.
    void Animate(std::function<void()> OnComplete);

  private:
    // A copy of DiamondImage (its image only) centred on `position`, under the win layer.
    engine::Element* CopyDiamond(engine::Vec3 position);
};

}  // namespace game

// Rains more confetti when a burst it watches is played: a few short bursts, one after the other, at
// random places over its element. Each burst is an element of its own that DestroyObject removes once the
// burst is spent. Purely visual: it uses its own random numbers and no delayed actions of the game.
#pragma once

#include <random>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Components.h"

namespace game {

class ConfettiShower : public engine::Behaviour {
  public:
    engine::ParticleEffect* source = nullptr;  // the burst that starts a shower when it plays
    int bursts = 6;
    float interval = 0.16f;  // seconds between bursts
    std::vector<engine::Color> palette;

    void Start() override;
    void Tick() override;
    // Bursts started so far.
    int SpawnCount() const { return _spawned; }

  private:
    void Spawn();

    int _seenPlays = 0;
    int _pending = 0;
    float _untilNext = 0.f;
    int _spawned = 0;
    std::minstd_rand _random{20240607};
};

}  // namespace game

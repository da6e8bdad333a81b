// The shared uniform random generator. The game never seeds it; --seed and tests do.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    static void Seed(uint64_t seed);
    // A uniform float in 0..1, both ends included.
    static float Value();
    // A uniform float in min..max, both ends included.
    static float Range(float min, float max);
    // A uniform integer in min..max-1 (upper end excluded); min when max <= min.
    static int Range(int min, int max);
    // 32 uniform random bits.
    static uint32_t Bits32();
    // A copy of the shared generator as it stands: a stream of its own that goes on as the shared one
    // would have, and that later seeds or draws of the shared one never move.
    static std::mt19937_64 Fork();
};

}  // namespace engine

// The shared uniform random generator. The game never seeds it; --seed and tests do.
#pragma once

#include <cstdint>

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
};

}  // namespace engine

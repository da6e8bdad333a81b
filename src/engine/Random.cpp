// The shared generator: the runtime's 64-bit Mersenne Twister behind the range rules.
#include "engine/Random.h"

#include <random>

#include "engine/Runtime.h"

namespace engine {
namespace {
std::mt19937_64& Gen() {
    return Runtime::Get().RandomGenerator();
}
// 32 random bits as a float in 0..1 with both ends reachable.
float Unit() {
    uint32_t bits = uint32_t(Gen()() >> 32);
    return float(double(bits) / 4294967295.0);
}
}  // namespace

void Random::Seed(uint64_t seed) {
    Gen().seed(seed);
}

float Random::Value() {
    return Unit();
}

float Random::Range(float min, float max) {
    return min + (max - min) * Unit();
}

std::mt19937_64 Random::Fork() {
    return Gen();
}

uint32_t Random::Bits32() {
    return uint32_t(Gen()() >> 32);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    // Rejection sampling keeps the draw unbiased.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = Gen()();
    } while (r >= limit);
    return int(int64_t(min) + int64_t(r % span));
}

}  // namespace engine

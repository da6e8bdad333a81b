// Seeding the shared generator at start: entropy from the desktop's random device or the browser's
// crypto, unless a seed is given.
#include "app/Seed.h"

#include <random>
#include <string>

#include "app/CommandLine.h"
#include "engine/Random.h"
#include "platform/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

// Chooses a 64-bit seed, given or drawn from entropy, hands it to the shared generator and logs it
// for replay. The browser build gets its entropy and page seed through these two functions;
// elsewhere PageSeed finds nothing.
extern "C" uint32_t dd_crypto_word();
extern "C" char* dd_page_seed();
#endif

namespace app {

uint64_t EntropySeed() {
#ifdef __EMSCRIPTEN__
    return uint64_t(dd_crypto_word()) << 32 | dd_crypto_word();
#else
    std::random_device device;
    // Widened before the shift, which would otherwise push the first 32-bit draw out of its type.
    return uint64_t(device()) << 32 | device();
#endif
}

uint64_t SeedSharedRandom(std::optional<uint64_t> given, std::string_view replayOption) {
    const uint64_t seed = given ? *given : EntropySeed();
    engine::Random::Seed(seed);
    const std::string n = std::to_string(seed);
    platform::Log::Write("random seed " + n + " (replay with " + std::string(replayOption) + n + ")");
    return seed;
}

std::optional<uint64_t> PageSeed() {
#ifdef __EMSCRIPTEN__
    char* text = dd_page_seed();
    if (!text) return std::nullopt;
    uint64_t seed = 0;
    // Parsed before the free, since the view points into that buffer.
    const bool ok = ParseNumber(std::string_view(text), seed);
    std::free(text);
    if (ok) return seed;
#endif
    return std::nullopt;
}

}  // namespace app

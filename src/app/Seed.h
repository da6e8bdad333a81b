// The shared random generator's seed for one launch: the seed asked for, or fresh entropy, so that each
// launch meets new opponents; the seed in use is logged so that the run can be replayed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace app {

// 64 bits from the system's entropy source (std::random_device; crypto.getRandomValues in the browser).
uint64_t EntropySeed();

// Seeds the shared generator with `given`, or with EntropySeed() when there is none, and logs one line,
// "random seed N (replay with --seed N)" (`replayOption` names how to give it back, "--seed " by
// default). Returns the seed in use.
uint64_t SeedSharedRandom(std::optional<uint64_t> given, std::string_view replayOption = "--seed ");

// The browser's replay seed, from the page address's `?seed=N`; nothing when absent or not a number.
std::optional<uint64_t> PageSeed();

}  // namespace app

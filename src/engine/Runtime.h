// The process's shared state as one object: the engine, the element table and the shared random
// generator live in it; the resource registry, the platform services, the trace and log sinks and
// whatever a layer above registers (the game's statics) are put back by its Reset(). Tests call Reset()
// between cases; the entry points call it before the stores the services point at go away.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <new>
#include <random>
#include <vector>

#include "engine/ElementTable.h"
#include "engine/Engine.h"

namespace engine {

class Runtime {
  public:
    // What Reset does with the trace and log sinks.
    enum class Sinks {
        Remove,  // every sink and the trace's stamp source go: the process starts over (tests)
        Keep,    // the sinks stay with whoever added them (a run that ends while its listeners live on)
    };

    // The one runtime, made on first use and never destroyed: nothing depends on the order in which
    // the program's statics are torn down, and elements freed late still find their slots. It sits at a
    // fixed address, so the frame's many lookups (active flags, handles, the clock) cost one load each.
    static Runtime& Get() {
        if (!_made.load(std::memory_order_acquire)) [[unlikely]]
            Make();
        return Existing();
    }
    // The runtime where something it made is known to exist (a live element asking): no first-use check,
    // so the lookup stays a single load in the frame's hottest paths.
    static Runtime& Existing() { return *std::launder(reinterpret_cast<Runtime*>(_storage)); }

    Engine& GetEngine() { return _engine; }
    ElementTable& Elements() { return _elements; }
    std::mt19937_64& RandomGenerator() { return _random; }

    // Adds a reset that Reset() runs once the scene is gone, in the order added (a layer above the
    // engine puts its own statics back this way, so the engine needs to know nothing of them).
    void AddReset(std::function<void()> reset);

    // Puts the process back to its start-of-program state, in this order: the engine (the scene goes
    // while everything its behaviours reach still exists), the registered resets, the resource
    // registry, the platform services, the shared generator, then the sinks. The element table keeps
    // its generations and epoch, which only ever grow, so no old handle or cache can match a new element.
    void Reset(Sinks sinks = Sinks::Remove);

  private:
    Runtime() = default;
    static void Make();

    ElementTable _elements;  // before the engine: elements of the scene use it until they are gone
    std::mt19937_64 _random{DEFAULT_RANDOM_SEED};
    Engine _engine;
    std::vector<std::function<void()>> _resets;

    static constexpr uint64_t DEFAULT_RANDOM_SEED = 0x5eedULL;
    static std::atomic<bool> _made;
    static unsigned char _storage[];  // where the one runtime is built, aligned for it
};

}  // namespace engine

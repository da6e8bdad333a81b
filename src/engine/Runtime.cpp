// The process's shared state and its one reset.
#include "engine/Runtime.h"

#include "engine/Resources.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Trace.h"

namespace engine {

std::atomic<bool> Runtime::_made{false};
alignas(Runtime) unsigned char Runtime::_storage[sizeof(Runtime)];

void Runtime::Make() {
    // Thread-safe and once only, however many callers race here before the flag is up.
    static Runtime* const made = new (_storage) Runtime;
    (void)made;
    _made.store(true, std::memory_order_release);
}

Engine& Engine::Get() {
    return Runtime::Get().GetEngine();
}

void Runtime::AddReset(std::function<void()> reset) {
    _resets.push_back(std::move(reset));
}

void Runtime::Reset(Sinks sinks) {
    _engine.Reset();
    for (auto& reset : _resets) reset();
    Resources::Reset();
    platform::GetServices() = {};
    _random.seed(DEFAULT_RANDOM_SEED);
    if (sinks == Sinks::Remove) {
        platform::Trace::Reset();
        platform::Log::Reset();
    }
}

}  // namespace engine

// Signal handling while the last saves wait.
#include "platform/store/ExitWait.h"

#include <signal.h>

#include <atomic>

namespace platform {

namespace {

// Routes SIGINT and SIGTERM to a handler that only sets this flag, which Interrupted reads. Nested
// scopes are counted, so the outermost installs and restores the handlers; the flag stays set
// afterwards.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);
struct sigaction oldInt {
}, oldTerm{};
int depth = 0;

void OnSignal(int) {
    interrupted.store(true);
}

}  // namespace

ExitWait::ExitWait() {
    // Installing again would save OnSignal as the old handler and lose the real one.
    if (depth++ > 0) return;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, &oldInt);
    ::sigaction(SIGTERM, &sa, &oldTerm);
}

ExitWait::~ExitWait() {
    if (--depth > 0) return;
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGTERM, &oldTerm, nullptr);
}

bool ExitWait::Interrupted() {
    return interrupted.load();
}

}  // namespace platform

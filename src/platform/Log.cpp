// The debug log: standard error plus any added sinks.
#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct LogState {
    std::mutex mutex;
    // Replaced, never changed in place, so that a write can walk a snapshot without holding the lock.
    std::shared_ptr<const std::vector<std::pair<int, Log::Sink>>> sinks =
        std::make_shared<std::vector<std::pair<int, Log::Sink>>>();
    int nextId = 1;
    bool quiet = false;
};

LogState& State() {
    static LogState state;
    return state;
}

bool QuietByEnvironment() {
    const char* v = std::getenv("DD_QUIET");
    return v && std::strcmp(v, "1") == 0;
}

// A sink that logs in turn (a failing trace file, say) must not recurse without end.
thread_local int writeDepth = 0;

}  // namespace

void Log::Write(std::string_view line) {
    LogState& s = State();
    std::shared_ptr<const std::vector<std::pair<int, Sink>>> sinks;
    bool quiet;
    {
        std::lock_guard lock(s.mutex);
        sinks = s.sinks;
        quiet = s.quiet;
    }
    if (!quiet && !QuietByEnvironment()) {
        std::string text(line);
        text.push_back('\n');
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
    if (writeDepth > 2) return;
    ++writeDepth;
    for (const auto& [id, sink] : *sinks) {
        try {
            sink(line);
        } catch (...) {
            // A sink's failure never reaches the code that logged.
        }
    }
    --writeDepth;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    auto next = std::make_shared<std::vector<std::pair<int, Sink>>>(*s.sinks);
    int id = s.nextId++;
    next->emplace_back(id, std::move(sink));
    s.sinks = std::move(next);
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    auto next = std::make_shared<std::vector<std::pair<int, Sink>>>();
    for (const auto& entry : *s.sinks) {
        if (entry.first != id) next->push_back(entry);
    }
    s.sinks = std::move(next);
}

void Log::SetQuietStderr(bool quiet) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

void Log::Reset() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks = std::make_shared<std::vector<std::pair<int, Sink>>>();
}

}  // namespace platform

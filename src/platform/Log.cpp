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

// A line stays one line whatever it quotes (a folder's name with a newline in it): control characters are
// written as escapes, "\n" for a newline, "\x1b" for others.
bool HasControl(std::string_view line) {
    for (unsigned char c : line)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

std::string Escaped(std::string_view line) {
    std::string out;
    out.reserve(line.size() + 8);
    for (unsigned char c : line) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

}  // namespace

void Log::Write(std::string_view line) {
    if (HasControl(line)) {
        const std::string escaped = Escaped(line);
        Write(escaped);
        return;
    }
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

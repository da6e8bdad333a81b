// The event trace: builds each event's line once and hands it to every sink.
#include "platform/Trace.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct Sinks {
    std::vector<std::pair<int, Trace::Sink>> lines;
    std::vector<std::pair<int, Trace::EventSink>> events;
};

struct TraceState {
    std::mutex mutex;
    // Replaced, never changed in place, so that an emit can walk a snapshot without holding the lock.
    std::shared_ptr<const Sinks> sinks = std::make_shared<Sinks>();
    std::shared_ptr<const Trace::StampSource> stamp;
    std::atomic<bool> enabled{false};
    int nextId = 1;
};

TraceState& State() {
    static TraceState state;
    return state;
}

thread_local int emitDepth = 0;

}  // namespace

bool Trace::Enabled() {
    return State().enabled.load(std::memory_order_relaxed);
}

void Trace::Emit(const std::string& ev, nlohmann::json fields) {
    TraceState& s = State();
    if (!s.enabled.load(std::memory_order_relaxed) || emitDepth > 2) return;
    std::shared_ptr<const Sinks> sinks;
    std::shared_ptr<const StampSource> stampSource;
    {
        std::lock_guard lock(s.mutex);
        sinks = s.sinks;
        stampSource = s.stamp;
    }
    ++emitDepth;
    for (const auto& [id, sink] : sinks->events) {
        try {
            sink(ev, fields);
        } catch (...) {
            // A sink's failure never reaches the traced code.
        }
    }
    if (sinks->lines.empty()) {
        --emitDepth;
        return;
    }
    try {
        Stamp stamp = stampSource && *stampSource ? (*stampSource)() : Stamp{};
        nlohmann::ordered_json event = {
            {"ev", ev}, {"t", stamp.gameTime}, {"rt", stamp.realTime}, {"f", stamp.frame}};
        if (fields.is_object()) {
            for (auto& [key, value] : fields.items()) event[key] = std::move(value);
        } else if (!fields.is_null()) {
            event["value"] = std::move(fields);
        }
        // Text from the player can hold bytes that are not UTF-8; they are replaced, never thrown on.
        const std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        for (const auto& [id, sink] : sinks->lines) {
            try {
                sink(line);
            } catch (...) {
                // A sink's failure never reaches the traced code.
            }
        }
    } catch (...) {
        // Building the line can only fail on allocation; the event is dropped.
    }
    --emitDepth;
}

int Trace::AddSink(Sink sink) {
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    auto next = std::make_shared<Sinks>(*s.sinks);
    int id = s.nextId++;
    next->lines.emplace_back(id, std::move(sink));
    s.sinks = std::move(next);
    s.enabled.store(true, std::memory_order_relaxed);
    return id;
}

int Trace::AddEventSink(EventSink sink) {
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    auto next = std::make_shared<Sinks>(*s.sinks);
    int id = s.nextId++;
    next->events.emplace_back(id, std::move(sink));
    s.sinks = std::move(next);
    s.enabled.store(true, std::memory_order_relaxed);
    return id;
}

void Trace::RemoveSink(int id) {
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    auto next = std::make_shared<Sinks>(*s.sinks);
    std::erase_if(next->lines, [id](const auto& entry) { return entry.first == id; });
    std::erase_if(next->events, [id](const auto& entry) { return entry.first == id; });
    s.enabled.store(!next->lines.empty() || !next->events.empty(), std::memory_order_relaxed);
    s.sinks = std::move(next);
}

void Trace::SetStampSource(StampSource source) {
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    s.stamp = std::make_shared<const StampSource>(std::move(source));
}

void Trace::Reset() {
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks = std::make_shared<Sinks>();
    s.stamp.reset();
    s.enabled.store(false, std::memory_order_relaxed);
}

}  // namespace platform

// The event trace: one JSON object per line for each traced event, with game time, real time and frame.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace platform {

class Trace {
  public:
    using Sink = std::function<void(const std::string& line)>;
    // Receives each event's name and fields as they are emitted, before (and without) any line being
    // built: the cheap way for code in the same process to watch events.
    using EventSink = std::function<void(std::string_view ev, const nlohmann::json& fields)>;
    struct Stamp {
        double gameTime = 0, realTime = 0;
        long long frame = 0;
    };
    using StampSource = std::function<Stamp()>;

    // True when anything listens; callers skip building fields otherwise.
    static bool Enabled();
    // Emits {"ev": ev, "t":.., "rt":.., "f":.., ...fields}.
    static void Emit(const std::string& ev, nlohmann::json fields = nlohmann::json::object());
    static int AddSink(Sink sink);
    static int AddEventSink(EventSink sink);
    // Removes a sink of either kind.
    static void RemoveSink(int id);
    static void SetStampSource(StampSource source);
    // Removes every sink and the stamp source: nothing listens any more.
    static void Reset();
};

}  // namespace platform

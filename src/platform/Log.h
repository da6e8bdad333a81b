// The debug log: one line per call, sent to every sink (standard error, the trace).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Log {
  public:
    using Sink = std::function<void(std::string_view line)>;
    // Writes one debug line.
    static void Write(std::string_view line);
    // Adds a sink; returns its id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Standard error is a sink unless this is set (tests, --trace -).
    static void SetQuietStderr(bool quiet);
    // Removes every added sink; standard error keeps its setting, which the entry point chose.
    static void Reset();
};

}  // namespace platform

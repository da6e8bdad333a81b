// Fuzzes the reminders file reader: any bytes either fail with a reason or give a state that is written
// back and read again the same, with ids the counter has passed.
#include <string>
#include <vector>

#include "platform/FileNotificationCenter.h"

using platform::FileNotificationCenter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    FileNotificationCenter::State state;
    std::string error;
    std::vector<std::string> skipped;
    if (!FileNotificationCenter::Parse(text, state, error, skipped)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (const auto& p : state.pending)
        if (p.id <= 0 || p.id >= state.nextId) __builtin_trap();
    FileNotificationCenter::FormatPending(state.pending);
    std::string saved =
        FileNotificationCenter::ToJson(state).dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    FileNotificationCenter::State again;
    std::vector<std::string> skippedAgain;
    if (!FileNotificationCenter::Parse(saved, again, error, skippedAgain) || !skippedAgain.empty())
        __builtin_trap();
    if (again.nextId != state.nextId || again.pending.size() != state.pending.size() ||
        again.channels.size() != state.channels.size())
        __builtin_trap();
    for (size_t i = 0; i < state.pending.size(); ++i)
        if (again.pending[i].id != state.pending[i].id ||
            again.pending[i].notification.fireTime != state.pending[i].notification.fireTime)
            __builtin_trap();
    return 0;
}

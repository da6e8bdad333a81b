// Fuzzes the reminders file reader: any bytes either fail with a reason or give a state that is written
// back and read again the same, with ids the counter has passed; a centre opened on them and scheduling
// one more leaves a whole document where that one has an id of its own.
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/headless/FixedClock.h"
#include "platform/store/FileNotificationCenter.h"
#include "platform/store/MemoryNotificationCenter.h"

using platform::FileNotificationCenter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    FileNotificationCenter::State state;
    std::string error;
    std::vector<std::string> skipped;
    const bool whole = FileNotificationCenter::Parse(text, state, error, skipped);
    if (!whole && error.empty()) __builtin_trap();

    // Ids near the reader's bound (a thousand million) belong to damaged files only; a new one would pass it.
    if (!whole || state.nextId <= 1'000'000) {
        platform::Log::SetQuietStderr(true);
        auto document = std::make_shared<platform::MemorySlot::Shared>();
        document->text = text;
        platform::FixedClock clock({2000, 1, 1, 0, 0, 0});
        int id;
        {
            platform::MemoryNotificationCenter center(document, &clock);
            platform::Notification n;
            n.fireTime = {2100, 1, 1, 0, 0, 0};
            id = center.Schedule(n, "fuzz");
        }
        FileNotificationCenter::State merged;
        std::vector<std::string> skippedMerged;
        if (!document->text ||
            !FileNotificationCenter::Parse(*document->text, merged, error, skippedMerged) ||
            !skippedMerged.empty())
            __builtin_trap();
        int withId = 0;
        for (const auto& p : merged.pending) withId += p.id == id;
        if (withId != 1 || id >= merged.nextId) __builtin_trap();
    }
    if (!whole) return 0;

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

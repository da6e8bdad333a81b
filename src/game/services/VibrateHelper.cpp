// Vibrator calls through the Java bridge, with the handles kept in the game's static state.
#include "game/services/VibrateHelper.h"

#include <exception>

#include "game/core/GameStatics.h"
#include "game/services/SoundService.h"
#include "platform/JavaBridge.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Trace.h"

namespace game {
namespace {

// The three handles mean something only while `ready` is true.
struct VibratorState {
    platform::JavaHandle playerClass = 0;
    platform::JavaHandle currentActivity = 0;
    platform::JavaHandle vibrator = 0;
    bool ready = false;
    // Nothing clears this after a later success, so one state logs at most one failure.
    bool failureLogged = false;
};

// The state is registered in GameStatics, so GameStatics::Reset() (a test, say) starts it afresh.
VibratorState& State() {
    static VibratorState state;
    // The registered pointer differs on the first call and after a reset. The static object itself
    // is reused, so its old handles must be cleared before it is registered again.
    if (GameStatics::Instance<VibratorState>() != &state) {
        state = VibratorState{};
        GameStatics::SetInstance(&state);
    }
    return state;
}

void ReportFailure(VibratorState& s, const std::string& why) {
    if (s.failureLogged) return;
    s.failureLogged = true;
    platform::Log::Write("vibrator not reachable, vibrations are skipped: " + why);
}

// Runs one call on the vibrator, obtaining the handles first if needed; false when it did not go through.
template <class Call>
bool CallVibrator(Call&& call) {
    VibratorState& s = State();
    // Fetched on every call, so a bridge installed after a failed attempt is picked up by the next
    // one.
    platform::JavaBridge* bridge = platform::GetServices().bridge;
    if (!bridge) {
        ReportFailure(s, "no Java bridge");
        return false;
    }
    // Covers the lookups as well as the call, so a standard exception from either becomes a false
    // result and does not reach the game.
    try {
        if (!s.ready) {
            s.playerClass = bridge->FindClass(VibrateHelper::PLAYER_CLASS);
            s.currentActivity = bridge->GetStaticObjectField(s.playerClass, "currentActivity");
            s.vibrator = bridge->CallObjectMethod(s.currentActivity, "getSystemService", "vibrator");
            // Set last: if one of the three lookups throws, the next call starts again from the
            // class instead of using half-filled handles.
            s.ready = true;
        }
        // An exception here leaves `ready` set, so the next call reuses the same handles.
        call(*bridge, s.vibrator);
        return true;
    } catch (const std::exception& e) {
        ReportFailure(s, e.what());
        return false;
    }
}

}  // namespace

void VibrateHelper::Vibrate(int64_t milliseconds) {
    // With the switch off, the bridge is not touched and no handles are obtained.
    if (!Kestrune::Sound::SoundService::GetStateVibrate()) return;
    bool sent = CallVibrator([&](platform::JavaBridge& bridge, platform::JavaHandle vibrator) {
        bridge.CallVoidMethod(vibrator, "vibrate", milliseconds);
    });
    // Traced only after the call went through. The other overloads and Cancel emit no trace event.
    if (sent && platform::Trace::Enabled()) platform::Trace::Emit("vibrate", {{"ms", milliseconds}});
}

void VibrateHelper::Vibrate(const std::vector<int64_t>& pattern, int32_t repeat) {
    CallVibrator([&](platform::JavaBridge& bridge, platform::JavaHandle vibrator) {
        bridge.CallVoidMethod(vibrator, "vibrate", pattern, repeat);
    });
}

void VibrateHelper::Vibrate() {
    CallVibrator([](platform::JavaBridge& bridge, platform::JavaHandle vibrator) {
        bridge.CallVoidMethod(vibrator, "vibrate");
    });
}

// Does not consult the vibration switch, so a running pattern can still be stopped after the
// switch is turned off.
void VibrateHelper::Cancel() {
    CallVibrator([](platform::JavaBridge& bridge, platform::JavaHandle vibrator) {
        bridge.CallVoidMethod(vibrator, "cancel");
    });
}

}  // namespace game

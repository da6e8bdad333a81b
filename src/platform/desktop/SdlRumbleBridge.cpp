// Vibration through game-controller rumble.
#include "platform/desktop/SdlRumbleBridge.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

// Answers Java-style vibration calls by rumbling a game controller. The lookup methods hand out
// plain counter values as handles; the CallVoidMethod overloads ignore them and go by the method
// name alone. Those end in Rumble, which asks Controller for an attached pad each time, so pads
// may come and go between calls. Until Open succeeds there is no controller and the calls do
// nothing.
SdlRumbleBridge::SdlRumbleBridge() = default;

bool SdlRumbleBridge::Open() {
    if (_subsystem) return true;
    // The window takes the controllers' events (buttons, the stick, plugging in); the raw joystick
    // events are of no use to it.
    _subsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (_subsystem) SDL_JoystickEventState(SDL_IGNORE);
    return _subsystem;
}

SdlRumbleBridge::~SdlRumbleBridge() {
    if (_controller) SDL_GameControllerClose(_controller);
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

JavaHandle SdlRumbleBridge::FindClass(const std::string&) {
    return _next++;
}
JavaHandle SdlRumbleBridge::GetStaticObjectField(JavaHandle, const std::string&) {
    return _next++;
}
JavaHandle SdlRumbleBridge::CallObjectMethod(JavaHandle, const std::string&, const std::string&) {
    return _next++;
}

void SdlRumbleBridge::CallVoidMethod(JavaHandle, const std::string& method) {
    if (method == "cancel") Rumble(0);
}

void SdlRumbleBridge::CallVoidMethod(JavaHandle, const std::string& method, int64_t arg) {
    if (method == "vibrate") Rumble(std::max<int64_t>(arg, 0));
}

void SdlRumbleBridge::CallVoidMethod(JavaHandle, const std::string& method,
                                     const std::vector<int64_t>& pattern, int32_t) {
    // Android patterns alternate wait and vibrate times, so entry 1 is the first pulse: {0, 40,
    // 60, 40} asks for one rumble of 40 ms. Later pulses and the repeat argument are dropped.
    if (method == "vibrate" && pattern.size() >= 2 && pattern[1] > 0) Rumble(pattern[1]);
}

_SDL_GameController* SdlRumbleBridge::Controller() {
    if (!_subsystem) return nullptr;
    SDL_JoystickUpdate();
    if (_controller && SDL_GameControllerGetAttached(_controller)) return _controller;
    if (_controller) {
        SDL_GameControllerClose(_controller);
        // Cleared because the search below may find no controller, and the closed handle must not
        // be used again.
        _controller = nullptr;
    }
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
        if (SDL_IsGameController(i) && (_controller = SDL_GameControllerOpen(i))) break;
    return _controller;
}

std::string SdlRumbleBridge::ControllerName() {
    auto* gc = Controller();
    const char* name = gc ? SDL_GameControllerName(gc) : nullptr;
    return gc ? (name ? name : "game controller") : "";
}

void SdlRumbleBridge::Rumble(int64_t ms) {
    auto* gc = Controller();
    if (!gc) return;
    // The cap comes before the narrowing: 4294967296 would otherwise wrap to 0 and stop the rumble
    // instead.
    uint32_t duration = uint32_t(std::min(ms, MAX_MS));
    // A zero duration with zero strength stops a rumble in progress.
    if (duration == 0)
        SDL_GameControllerRumble(gc, 0, 0, 0);
    else
        SDL_GameControllerRumble(gc, LOW_MOTOR, HIGH_MOTOR, duration);
    // Counts stops too, but not calls made without a controller.
    ++_rumbles;
}

}  // namespace platform

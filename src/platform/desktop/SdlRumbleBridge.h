// The vibrator bridge on the desktop: "vibrate" rumbles the first attached game controller.
//
// The Java-style lookups (class, static field, system service) hand out non-zero handles so that the
// game's vibrator code runs unchanged. On any object: vibrate(ms) rumbles for ms, vibrate(pattern, repeat)
// rumbles for the pattern's first on-duration (pattern[1]; the leading delay is not waited for), cancel()
// stops. Without an attached controller every call does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/JavaBridge.h"

struct _SDL_GameController;

namespace platform {

class SdlRumbleBridge final : public JavaBridge {
  public:
    // Motor strengths (0..65535) used for every rumble.
    static constexpr uint16_t LOW_MOTOR = 0xC000;
    static constexpr uint16_t HIGH_MOTOR = 0x8000;
    // The longest rumble asked of a controller, in milliseconds.
    static constexpr int64_t MAX_MS = 5000;

    SdlRumbleBridge();
    ~SdlRumbleBridge() override;
    // Starts SDL's game-controller support; until then (or when it fails) every call does nothing.
    bool Open();
    SdlRumbleBridge(const SdlRumbleBridge&) = delete;
    SdlRumbleBridge& operator=(const SdlRumbleBridge&) = delete;

    JavaHandle FindClass(const std::string& className) override;
    JavaHandle GetStaticObjectField(JavaHandle cls, const std::string& field) override;
    JavaHandle CallObjectMethod(JavaHandle obj, const std::string& method, const std::string& arg) override;
    void CallVoidMethod(JavaHandle obj, const std::string& method) override;
    void CallVoidMethod(JavaHandle obj, const std::string& method, int64_t arg) override;
    void CallVoidMethod(JavaHandle obj, const std::string& method, const std::vector<int64_t>& pattern,
                        int32_t repeat) override;

    // The name of the controller that rumbles, empty when none is attached.
    std::string ControllerName();
    // How many rumbles (or stops) reached a controller.
    int RumbleCount() const { return _rumbles; }

  private:
    // The first attached game controller, opened on first use and re-found after it is unplugged.
    _SDL_GameController* Controller();
    void Rumble(int64_t ms);

    bool _subsystem = false;
    _SDL_GameController* _controller = nullptr;
    JavaHandle _next = 1;
    int _rumbles = 0;
};

}  // namespace platform

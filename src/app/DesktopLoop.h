// The desktop front end's loop: the SDL window, audio and rumble around one session.
#pragma once

#include <functional>
#include <span>

#include "app/Session.h"
#include "platform/desktop/DesktopApp.h"

namespace app {

struct DesktopRun {
    platform::DesktopWindowConfig window;
    // The session's services are the program's stores and clipboard; the loop adds the SDL audio device
    // and rumble bridge where none is given, and the window's screen size.
    SessionConfig session;
    // Called after each frame is run, before it is presented, with its input events and what it drew.
    std::function<void(std::span<const platform::InputEvent> events, const platform::FrameOutput& out)>
        afterFrame;
};

// Runs the window with `session` (traced already, if at all) until it is closed (Ctrl+Q, or
// platform::RequestDesktopQuit), pausing the session while the window is minimised or unfocused. Returns 0
// after a clean quit, 1 when the game failed to start; without a display prints one line on standard error
// suggesting the other ways to play and returns 2.
int RunDesktopLoop(Session& session, DesktopRun run);

}  // namespace app

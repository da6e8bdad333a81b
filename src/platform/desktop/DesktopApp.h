// The desktop backend: an SDL2 window that turns SDL's events into plain input events, calls the frame
// function it is given once per display refresh, and presents the rectangles that frame repainted.
//
// The game's screen is the whole window in drawable pixels (high-density aware). Mouse button 1 and the
// first finger are the primary pointer; the keys the game knows are passed on; typed text is passed on
// only while the frame reports a focused field. F11 toggles fullscreen. Without a GPU the window's own
// framebuffer is updated rectangle by rectangle; with one, a streaming texture is. A frame that repainted
// nothing presents nothing.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "platform/FrameOutput.h"
#include "platform/InputEvent.h"
#include "platform/Painter.h"

namespace platform {

class SdlAudioDevice;
class SdlRumbleBridge;

struct DesktopConfig {
    int width = 540;  // window size in window units
    int height = 960;
    std::string title = "Doodle Derby";
    bool fullscreen = false;
    // Puts the SDL audio device and the rumble bridge into platform::GetServices() for the run (and takes
    // them out after). Off: the app sets its own.
    bool installServices = true;

    // The window is up and its screen has this size in device pixels: load the first scene here.
    std::function<void(int widthPx, int heightPx)> onReady;
    // One frame: the input events since the last one, the real seconds since it, the screen's size in
    // device pixels and the painter that keeps the window's picture.
    std::function<FrameOutput(std::span<const InputEvent> events, float dt, int widthPx, int heightPx,
                              Painter& painter)>
        frame;
    // Called once, when the first frame is on screen.
    std::function<void()> onFirstFrame;
    // Called once before the window closes (save here).
    std::function<void()> onQuit;
};

// Runs the window until it is closed (or RequestDesktopQuit). Returns 0 after a clean quit; without a
// display prints one line on standard error suggesting the other ways to play and returns 2.
int RunDesktop(const DesktopConfig& config);

// Asks the running window to quit at the end of the current frame (onQuit still runs).
void RequestDesktopQuit();

// True when a window can be opened; otherwise `why` (if given) says what is missing. Leaves SDL's video
// up on success, so that RunDesktop starts quicker.
bool DesktopDisplayAvailable(std::string* why);

// The one line printed when there is no display.
std::string DesktopNoDisplayMessage(const std::string& why);

// The running window's devices (null outside RunDesktop).
SdlAudioDevice* DesktopAudio();

}  // namespace platform

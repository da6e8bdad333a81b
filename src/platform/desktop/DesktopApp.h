// The desktop front end: an SDL2 window that runs the engine's frame loop and shows its frames.
//
// The window is resizable and portrait; the game picture keeps 9:16 with bars where the window's shape
// differs, drawn at the window's full pixel density. The engine's screen is that picture in drawable
// pixels. Mouse button 1 and the first finger are the primary pointer; the keys the engine knows are passed
// on; typed text reaches the engine only while an input field has focus. F11 toggles fullscreen.
// Frames follow the display's refresh; while nothing on screen changes the loop sleeps until input.
#pragma once

#include <functional>
#include <string>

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

    // The window and devices are up and the engine knows its screen size: load the first scene here.
    std::function<void()> onReady;
    // Called every frame after this frame's input reached the engine, just before RunFrame.
    std::function<void()> beforeFrame;
    // Called every frame after RunFrame.
    std::function<void()> afterFrame;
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
SdlRumbleBridge* DesktopRumble();

}  // namespace platform

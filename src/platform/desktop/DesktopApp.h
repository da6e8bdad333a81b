// The desktop backend's window: an SDL2 window that turns SDL's events into plain input events, gives
// the painter that keeps its picture, and presents the rectangles a frame repainted. The program owns
// the loop: Open, then each frame Poll, run the frame into FramePainter(), Present, Rest; Shutdown (or
// the destructor) closes it.
//
// The game's screen is the whole window in drawable pixels (high-density aware). Mouse button 1 and the
// first finger are the primary pointer; the keys the game knows are passed on; typed text is passed on
// only while the frame reports a focused field. F11 toggles fullscreen. Without a GPU the window's own
// framebuffer is updated rectangle by rectangle; with one, a streaming texture is. A frame that repainted
// nothing presents nothing.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/FrameOutput.h"
#include "platform/InputEvent.h"
#include "platform/Painter.h"

namespace platform {

struct DesktopWindowConfig {
    int width = 540;  // window size in window units
    int height = 960;
    std::string title = "Doodle Derby";
    bool fullscreen = false;
};

class DesktopWindow {
  public:
    explicit DesktopWindow(DesktopWindowConfig config = {});
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Opens the window and the way to present into it; false (and why) without a display or a window.
    bool Open(std::string& why);
    // Takes the events since the last frame's Present (Events()) and starts a frame; false once the window is
    // to close (closed, or RequestDesktopQuit).
    bool Poll();
    std::span<const InputEvent> Events() const;
    // Real seconds between the last two Polls.
    double FrameSeconds() const;
    // The screen in device pixels.
    int Width() const;
    int Height() const;
    // The painter this frame draws into.
    Painter& FramePainter();
    // Follows the frame's focused field and shows what it repainted; true for the first frame on screen.
    bool Present(const FrameOutput& out);
    // Sleeps out the rest of the display's refresh period; input that comes meanwhile waits for the next
    // poll.
    void Rest();
    // Closes the window and SDL.
    void Shutdown();

  private:
    class Impl;
    std::unique_ptr<Impl> _impl;
};

// Asks the open window to close at its next Poll.
void RequestDesktopQuit();

// True when a window can be opened; otherwise `why` (if given) says what is missing. Leaves SDL's video
// up on success, so that opening the window starts quicker.
bool DesktopDisplayAvailable(std::string* why);

// The one line printed when there is no display.
std::string DesktopNoDisplayMessage(const std::string& why);

}  // namespace platform

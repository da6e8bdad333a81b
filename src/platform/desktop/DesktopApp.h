// The desktop backend's window: an SDL2 window that turns SDL's events into plain input events, gives
// the painter that keeps its picture, and presents the rectangles a frame repainted. The program owns
// the loop: Open, then each frame Poll, run the frame into FramePainter(), Present, Rest; Shutdown (or
// the destructor) closes it.
//
// The game's screen is the whole window in drawable pixels (high-density aware). Mouse button 1 and the
// first finger are the primary pointer; the keys the game knows are passed on; typed text is passed on
// only while the frame reports a focused field. F11 toggles fullscreen, Ctrl+Q quits. A game controller's
// D-pad and left stick move the game's focus (the Focus keys), A taps it (Activate), B goes back (Escape),
// Start taps to start (Space). Without a GPU the
// window's own framebuffer is updated rectangle by rectangle; with one, a streaming texture is. A frame that
// repainted nothing presents nothing.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/FrameOutput.h"
#include "platform/InputEvent.h"
#include "platform/Painter.h"
#include "platform/desktop/WindowPlace.h"

namespace platform {

struct DesktopWindowConfig {
    int width = 540;  // window size in window units
    int height = 960;
    // The size was asked for (--size): the window opens at it, centred on the display. Otherwise it opens
    // where the player left it (placeFile), or as large as the display's usable area allows at this
    // size's shape, with its title bar on screen.
    bool sizeAsked = false;
    // Where the window's last place is kept (empty: nowhere); written when the window closes.
    std::filesystem::path placeFile;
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
    // Sleeps until the next event comes (the game is paused: nothing to draw until something happens).
    void Wait();
    // The window has the keyboard (true until the window manager says otherwise).
    bool Focused() const;
    // The window is minimised or hidden.
    bool Minimised() const;
    // Where the window is, in the desktop's coordinates (its client area; the last place it had while it
    // was neither maximised nor fullscreen).
    WindowPlace LastPlace() const;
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

// The one line printed when there is no display; it names the program's other ways to play.
std::string DesktopNoDisplayMessage(const std::string& why);

// True for SDL's video drivers that show nothing on a screen (dummy, offscreen, evdev): the window uses
// one only when SDL_VIDEODRIVER names it.
bool IsInvisibleVideoDriver(const char* name);

}  // namespace platform

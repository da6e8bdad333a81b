// Where the desktop window opens: as large as the usable part of the display allows at the game's shape,
// or where the player left it last time (a small file in the data folder).
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace platform {

// A rectangle in the desktop's coordinates (window units; for a window, its client area).
struct WindowPlace {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// The window frame's thickness around the client area, as the window manager draws it.
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The largest client area of the shape w:h (at most w x h) whose frame fits in `usable`, centred in it.
WindowPlace FitWindow(const WindowPlace& usable, int w, int h, const WindowFrame& frame);

// A remembered place made to fit the displays of now: kept when its frame lies inside the usable area of
// the display under its centre; made smaller (keeping its shape) and moved inside when it does not fit
// there; nothing when its centre is on no display (a monitor that was unplugged), or it is too small.
std::optional<WindowPlace> PlaceOnDisplays(const WindowPlace& remembered, std::span<const WindowPlace> usable,
                                           const WindowFrame& frame, int minW, int minH);

// Reads a place written by WriteWindowPlace; nothing when the file is missing or does not read.
std::optional<WindowPlace> ReadWindowPlace(const std::filesystem::path& file);
// Writes the place whole (a temporary file renamed over the old one); false, and why, when it cannot.
bool WriteWindowPlace(const std::filesystem::path& file, const WindowPlace& place, std::string* error);

}  // namespace platform
